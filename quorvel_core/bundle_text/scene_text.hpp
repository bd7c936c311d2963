#pragma once

#include "quorvel_core/bundle/bundle_tree.hpp"

#include <boost/json/object.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::bundle_text {

// The text in which the assistant reads a workspace: one short line per node
// and per edge, so that hundreds of nodes fit into a prompt. Lines are
// appended to a buffer the caller reuses, since a scene may have 100,000.

// One node: key, kind and name, world position and size, parent key, and a
// summary of its values (secrets hidden). A top-level node has no parent key
// and no parent origin; a child gets its parent's key and world origin.
void appendNodeLine(std::string& out, const boost::json::object& node, std::optional<std::string_view> parentKey,
                    std::optional<geometry::Point> parentOrigin);

// One edge: id, ends, role, target field and label.
void appendEdgeLine(std::string& out, const boost::json::object& edge);

// Lines of one sort, each led by a line feed, and how many there are.
struct SceneLines {
    std::string text;
    std::size_t count = 0;

    void add(std::string_view line);
};

// The counts line ("узлов: N", with ", рёбер: M" only when there is an edge
// line), then the node lines, then the edge lines; no line feed at the end.
std::string sceneText(const SceneLines& nodes, const SceneLines& edges);
// The same in those three pieces, which read as the text when joined: a
// large scene need not be copied to put its counts in front.
std::vector<std::string> scenePieces(SceneLines nodes, SceneLines edges);

}  // namespace quorvel::bundle_text
