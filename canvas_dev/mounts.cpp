#include "canvas_dev/mounts.hpp"

#include "quorvel_core/text/split.hpp"

#include <algorithm>
#include <system_error>
#include <vector>

namespace quorvel::canvas_dev {
namespace {

namespace fs = std::filesystem;

// The segments of a requested path, without empty and "." ones; throws for
// anything that could leave the mount before symlinks are even looked at.
std::vector<std::string> safeSegments(std::string_view path) {
    if (path.starts_with('/')) throw MountRefused("path " + std::string(path) + " is absolute");
    if (path.find('\0') != std::string_view::npos) throw MountRefused("path holds a NUL character");
    std::vector<std::string> segments;
    for (const std::string_view segment : text::split(path, '/')) {
        if (segment == "..") throw MountRefused("path " + std::string(path) + " leads out of the mount");
        if (!segment.empty() && segment != ".") segments.emplace_back(segment);
    }
    return segments;
}

bool isInside(const fs::path& candidate, const fs::path& root) {
    return std::mismatch(root.begin(), root.end(), candidate.begin(), candidate.end()).first == root.end();
}

}  // namespace

void Mounts::add(std::string_view spec) {
    const auto equals = spec.find('=');
    if (equals == std::string_view::npos || equals == 0) throw std::invalid_argument("--mount needs NAME=DIR");
    const std::string name(spec.substr(0, equals));
    if (contains(name)) throw std::invalid_argument("--mount " + name + " is given twice");
    const fs::path dir(spec.substr(equals + 1));
    std::error_code error;
    const fs::path root = fs::canonical(dir, error);
    if (error || !fs::is_directory(root)) throw std::invalid_argument("--mount " + name + ": " + dir.string() + " is not a directory");
    roots_.emplace(name, root);
}

MountedPath Mounts::resolve(std::string_view name, std::string_view path) const {
    const auto found = roots_.find(name);
    if (found == roots_.end()) throw MountRefused("no mount " + std::string(name));
    const fs::path& root = found->second;
    fs::path lexical = root;
    for (const auto& segment : safeSegments(path)) lexical /= segment;
    std::error_code error;
    const fs::path target = fs::canonical(lexical, error);
    if (error) throw MountRefused("no path " + std::string(path) + " in mount " + std::string(name));
    if (!isInside(target, root)) throw MountRefused("path " + std::string(path) + " leads out of the mount");
    return MountedPath{root, target};
}

}  // namespace quorvel::canvas_dev
