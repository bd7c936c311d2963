#pragma once

#include "quorvel_core/io/bundle_tree.hpp"

#include <boost/json/object.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::mcp {

// The text in which the assistant reads a workspace: one short line per node
// and per edge, so that hundreds of nodes fit into a prompt.

// One node: key, kind and name, world position and size, parent key, and a
// summary of its values (secrets hidden). A top-level node has no parent key
// and no parent origin; a child gets its parent's key and world origin.
std::string nodeLine(const boost::json::object& node, std::optional<std::string_view> parentKey,
                     std::optional<io::WorldPoint> parentOrigin);

// One edge: id, ends, role, target field and label.
std::string edgeLine(const boost::json::object& edge);

// "узлов: N", with ", рёбер: M" only when there is an edge line.
std::string countsLine(std::size_t nodeLines, std::size_t edgeLines);

// The counts line, the node lines and the edge lines, one per line, without
// a line feed at the end.
std::string sceneText(const std::vector<std::string>& nodeLines, const std::vector<std::string>& edgeLines);

}  // namespace quorvel::mcp
