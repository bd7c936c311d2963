/*
 * Turns the text of an import into the id of the file card it names. The prefix of the text picks
 * the route: package imports try two exact paths and then an ending, and other imports are joined
 * to the importing file's folder and looked up exactly. ImportTargets answers both kinds of
 * lookup.
 */
#include "quorvel_core/code_graph/code_import.hpp"

#include "quorvel_core/text/join.hpp"
#include "quorvel_core/text/path_segments.hpp"

namespace quorvel::code_graph::detail {
namespace {

constexpr std::string_view kDartScheme = "dart:";
constexpr std::string_view kPackageScheme = "package:";

// The package name is dropped and never compared. For "foo/src/a.dart" the tries are
// "lib/src/a.dart", "src/a.dart" and then any path ending in "/src/a.dart", such as
// "packages/foo/lib/src/a.dart".
std::optional<std::string> resolvePackage(std::string_view rest, const ImportTargets& targets) {
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string tail(rest.substr(slash + 1));
    if (auto id = targets.idOf("lib/" + tail)) return id;
    if (auto id = targets.idOf(tail)) return id;
    return targets.idEndingWith("/" + tail);
}

// From "lib/src/a.dart", "../b.dart" becomes "lib/src/../b.dart" and then "lib/b.dart". A file at
// the top has no folder, so its import is looked up as it stands once normalized.
std::optional<std::string> resolveRelative(std::string_view spec, std::string_view fromPath, const ImportTargets& targets) {
    const auto slash = fromPath.rfind('/');
    if (slash == std::string_view::npos) return targets.idOf(normalizedPath(spec));
    std::string candidate(fromPath.substr(0, slash));
    candidate += '/';
    candidate += spec;
    return targets.idOf(normalizedPath(candidate));
}

}  // namespace

std::string normalizedPath(std::string_view path) {
    return text::joined(*text::appliedPath({}, path, text::AboveTop::Stay), "/");
}

ImportTargets::ImportTargets(const FileIds& fileIds) : fileIds_(fileIds) {
    // In path order, so that the first path keeps each ending.
    for (const auto& [path, id] : fileIds) {
        // The index keys are views into the map's own strings, and its values point at the map's
        // ids, hence the need for the map to stay unchanged.
        const std::string_view whole(path);
        // "a/b/c.dart" is indexed under "/b/c.dart" and "/c.dart". emplace leaves an ending that
        // is already there alone, which is what lets the first path win.
        for (auto slash = whole.find('/'); slash != std::string_view::npos; slash = whole.find('/', slash + 1))
            firstByEnding_.emplace(whole.substr(slash), &id);
    }
}

std::optional<std::string> ImportTargets::idOf(std::string_view path) const {
    const auto found = fileIds_.find(path);
    if (found == fileIds_.end()) return std::nullopt;
    return found->second;
}

std::optional<std::string> ImportTargets::idEndingWith(std::string_view ending) const {
    const auto found = firstByEnding_.find(ending);
    if (found == firstByEnding_.end()) return std::nullopt;
    return *found->second;
}

std::optional<std::string> resolveImport(std::string_view spec, std::string_view fromPath, const ImportTargets& targets) {
    if (spec.starts_with(kDartScheme)) return std::nullopt;
    if (spec.starts_with(kPackageScheme)) return resolvePackage(spec.substr(kPackageScheme.size()), targets);
    return resolveRelative(spec, fromPath, targets);
}

// Indexes every path for this one lookup; for many imports, build one ImportTargets and use the
// other overload.
std::optional<std::string> resolveImport(std::string_view spec, std::string_view fromPath, const FileIds& fileIds) {
    return resolveImport(spec, fromPath, ImportTargets(fileIds));
}

}  // namespace quorvel::code_graph::detail
