/*
 * Maps mount names to directories and turns a requested path into an existing one below its mount.
 * add stores each root in canonical form, which lets resolve compare it with a canonical target
 * element by element. resolve checks twice: on the path's text before looking it up on disk, and
 * again once symlinks are followed.
 */
#include "canvas_dev/mounts.hpp"

#include "quorvel_core/text/join.hpp"
#include "quorvel_core/text/path_segments.hpp"

#include <algorithm>
#include <optional>
#include <system_error>
#include <vector>

namespace quorvel::canvas_dev {
namespace {

namespace fs = std::filesystem;

// The requested path as segments below the mount's root: "", "." and a
// leading "/" name the root, ".." takes away the segment before it. None
// when a ".." would climb above the root.
std::optional<std::vector<std::string>> normalizedSegments(std::string_view path) {
    // System calls end a path at the first NUL, so the file opened would differ from the path that
    // was checked.
    if (path.find('\0') != std::string_view::npos) throw MountRefused("path holds a NUL character");
    return text::appliedPath({}, path, text::AboveTop::Refuse);
}

// Compares whole path elements, not characters: "/srv/ab" is not inside "/srv/a". The root counts
// as inside itself. Both paths must be canonical, since a ".." would be compared as a plain name.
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
    std::error_code error;
    // symlink_status does not follow links, so a root that has since been replaced by a symlink is
    // refused, even if it leads to a folder.
    if (!fs::is_directory(fs::symlink_status(root, error)))
        throw MountRefused("mount " + std::string(name) + " is no longer a folder");
    const auto segments = normalizedSegments(path);
    if (!segments) throw MountRefused("path " + std::string(path) + " leads out of the mount");
    fs::path lexical = root;
    for (const auto& segment : *segments) lexical /= segment;
    const std::string shown = text::joined(*segments, "/");
    const fs::path target = fs::canonical(lexical, error);
    if (error) throw MountRefused("no path " + shown + " in mount " + std::string(name));
    // A symlink inside the mount may point anywhere.
    if (!isInside(target, root)) throw MountRefused("path " + shown + " leads out of the mount");
    return MountedPath{root, target};
}

}  // namespace quorvel::canvas_dev
