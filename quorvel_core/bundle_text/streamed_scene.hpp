#pragma once

#include "quorvel_core/bundle_text/scene_selection.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::bundle_text {

// The pieces of selectedScenePieces for a bundle given as JSON text, made
// while reading the text: only one node or edge record at a time is built,
// never the tree, which for a large workspace is several times the text.
//
// None when the text needs the tree to be read as selectedScenePieces reads
// it: when it is not one valid JSON object, when "tree" or "edges" comes
// twice in it, or when a node record has a member after its "children" (its
// line leads its children's lines, and each child's line holds the parent's
// key and origin, so the record must be whole once its children start). A
// canvas writes "children" last, so that case is rare; the caller then takes
// the tree.
std::optional<std::vector<std::string>> streamedScenePieces(std::string_view text, const SceneSelection& selection);

}  // namespace quorvel::bundle_text
