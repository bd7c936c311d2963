#pragma once

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvel::canvas_dev {

// Why a requested path cannot be outlined; the message is meant for the
// client and names the mount and path as given.
class MountRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A directory of a mount, as an outline reads it.
struct MountedPath {
    std::filesystem::path root;       // the mount's directory, symlinks resolved
    std::filesystem::path target;     // the requested directory or file, inside root
};

// Source trees that the agent "local" reads, by name ("--mount NAME=DIR").
// Only the resolved directories are ever read: a requested path is
// normalised first (a leading "/" is the mount's root, ".." takes away the
// segment before it) and must then stay inside its mount, lexically and
// after symlinks.
class Mounts {
public:
    // "NAME=DIR": the name is everything before the first "=". Throws
    // std::invalid_argument when the name is empty, is used twice, or DIR is
    // not an existing directory.
    void add(std::string_view spec);

    bool contains(std::string_view name) const { return roots_.find(name) != roots_.end(); }

    // The directory or file `path` names within mount `name`: "" is the whole
    // mount, "/" separates segments, a trailing "/" is ignored. Throws
    // MountRefused for an unknown mount, a mount whose folder is gone or is
    // no folder any more, a path that climbs above the mount, one that does
    // not exist (named as normalised) or one that a symlink leads out of it.
    MountedPath resolve(std::string_view name, std::string_view path) const;

private:
    std::map<std::string, std::filesystem::path, std::less<>> roots_;
};

}  // namespace quorvel::canvas_dev
