#include "quorvel_core/code_graph/code_import.hpp"

#include "quorvel_core/text/join.hpp"
#include "quorvel_core/text/path_segments.hpp"

namespace quorvel::code_graph::detail {
namespace {

constexpr std::string_view kDartScheme = "dart:";
constexpr std::string_view kPackageScheme = "package:";

std::optional<std::string> idOf(const FileIds& fileIds, std::string_view path) {
    const auto found = fileIds.find(path);
    if (found == fileIds.end()) return std::nullopt;
    return found->second;
}

std::optional<std::string> resolvePackage(std::string_view rest, const FileIds& fileIds) {
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string tail(rest.substr(slash + 1));
    if (auto id = idOf(fileIds, "lib/" + tail)) return id;
    if (auto id = idOf(fileIds, tail)) return id;
    const std::string ending = "/" + tail;
    for (const auto& [path, id] : fileIds) {
        if (path.ends_with(ending)) return id;
    }
    return std::nullopt;
}

std::optional<std::string> resolveRelative(std::string_view spec, std::string_view fromPath, const FileIds& fileIds) {
    const auto slash = fromPath.rfind('/');
    if (slash == std::string_view::npos) return idOf(fileIds, normalizedPath(spec));
    std::string candidate(fromPath.substr(0, slash));
    candidate += '/';
    candidate += spec;
    return idOf(fileIds, normalizedPath(candidate));
}

}  // namespace

std::string normalizedPath(std::string_view path) {
    return text::joined(*text::appliedPath({}, path, text::AboveTop::Stay), "/");
}

std::optional<std::string> resolveImport(std::string_view spec, std::string_view fromPath, const FileIds& fileIds) {
    if (spec.starts_with(kDartScheme)) return std::nullopt;
    if (spec.starts_with(kPackageScheme)) return resolvePackage(spec.substr(kPackageScheme.size()), fileIds);
    return resolveRelative(spec, fromPath, fileIds);
}

}  // namespace quorvel::code_graph::detail
