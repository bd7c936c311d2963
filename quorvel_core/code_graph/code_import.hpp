#pragma once

#include "quorvel_core/text/utf16_order.hpp"

#include <boost/unordered/unordered_flat_map.hpp>

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::code_graph::detail {

// Paths in the order in which the code graph sorts its files.
struct PathOrder {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return text::utf16Less(a, b); }
};

// Each file path of an outline with the id of its file card, in path order.
using FileIds = std::map<std::string, std::string, PathOrder>;

// The files an import may name, looked up by path and by ending. Keeps a
// reference to the ids, which must outlive it and stay unchanged.
class ImportTargets {
public:
    explicit ImportTargets(const FileIds& fileIds);

    std::optional<std::string> idOf(std::string_view path) const;
    // The first path in path order that ends with `ending` (which starts
    // with "/"). Every ending of every path is indexed once, so an outline's
    // imports cost no scan of all its files each.
    std::optional<std::string> idEndingWith(std::string_view ending) const;

private:
    const FileIds& fileIds_;
    boost::unordered_flat_map<std::string_view, const std::string*> firstByEnding_;
};

// The file card that an import or part directive of the file at
// `fromPath` names, or none:
// - "dart:..." names no file of the outline;
// - "package:name/tail" is looked for as "lib/tail", then as "tail", then
//   as the first path in path order that ends with "/tail"; a package name
//   without a tail names nothing;
// - anything else is relative to the importing file's folder, with "." and
//   ".." segments applied (".." above the top stays at the top).
std::optional<std::string> resolveImport(std::string_view spec, std::string_view fromPath, const ImportTargets& targets);
std::optional<std::string> resolveImport(std::string_view spec, std::string_view fromPath, const FileIds& fileIds);

// A "/"-separated path without empty and "." segments, each ".." taking away
// the segment before it when there is one.
std::string normalizedPath(std::string_view path);

}  // namespace quorvel::code_graph::detail
