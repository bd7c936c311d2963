#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quorvel::canvas_dev {

// The source files of one outline, by their paths relative to the mount's
// root: the only files an import may resolve to, so that no import ever
// names a file outside the mount, a symlink or a file the outline left out.
class SourceTree {
public:
    void add(const std::string& path);

    bool contains(std::string_view path) const { return paths_.contains(std::string(path)); }

    // The files whose path is `tail` or ends with "/" + `tail`, in path order.
    std::vector<std::string> endingWith(std::string_view tail) const;

    // Java: the file at `path` declares `package` (empty for none).
    void addJavaPackage(const std::string& path, const std::string& package);

    // Java: the files of `package` in path order; with a class name, only
    // the file named after it ("Name.java").
    std::vector<std::string> javaFiles(std::string_view package, std::string_view className = {}) const;

private:
    std::unordered_set<std::string> paths_;
    std::unordered_map<std::string, std::vector<std::string>> byFileName_;
    std::map<std::string, std::vector<std::string>, std::less<>> javaPackages_;
};

}  // namespace quorvel::canvas_dev
