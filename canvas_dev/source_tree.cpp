/*
 * Indexes relative paths by file name and by Java package, so that a lookup walks just the files
 * sharing that name or package. The package index is filled on its own: adding a file to it does
 * not make contains or endingWith find that file. Lists are kept sorted as paths go in, so results
 * need no sorting.
 */
#include "canvas_dev/source_tree.hpp"

#include <algorithm>

namespace quorvel::canvas_dev {
namespace {

std::string_view fileNameOf(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

void insertSorted(std::vector<std::string>& paths, const std::string& path) {
    paths.insert(std::upper_bound(paths.begin(), paths.end(), path), path);
}

}  // namespace

void SourceTree::add(const std::string& path) {
    // A repeated path stops here, or it would stand twice in its file name's list.
    if (!paths_.insert(path).second) return;
    insertSorted(byFileName_[std::string(fileNameOf(path))], path);
}

std::vector<std::string> SourceTree::endingWith(std::string_view tail) const {
    std::vector<std::string> found;
    const auto named = byFileName_.find(std::string(fileNameOf(tail)));
    if (named == byFileName_.end()) return found;
    for (const std::string& path : named->second) {
        if (!path.ends_with(tail)) continue;
        // The tail must start at a folder boundary: "a/b.hpp" matches "src/a/b.hpp" but not
        // "data/b.hpp", where a "t" precedes it. The size test comes first because a path equal to
        // the tail has no character before it.
        if (path.size() == tail.size() || path[path.size() - tail.size() - 1] == '/') found.push_back(path);
    }
    return found;
}

void SourceTree::addJavaPackage(const std::string& path, const std::string& package) {
    insertSorted(javaPackages_[package], path);
}

std::vector<std::string> SourceTree::javaFiles(std::string_view package, std::string_view className) const {
    const auto found = javaPackages_.find(package);
    if (found == javaPackages_.end()) return {};
    if (className.empty()) return found->second;
    std::vector<std::string> named;
    const std::string fileName = std::string(className) + ".java";
    for (const std::string& path : found->second) {
        if (fileNameOf(path) == fileName) named.push_back(path);
    }
    return named;
}

}  // namespace quorvel::canvas_dev
