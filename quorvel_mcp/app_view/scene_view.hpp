#pragma once

#include <boost/json/object.hpp>

#include <cstddef>
#include <string>

namespace quorvel::mcp::app_view {

// What the canvas view shows of a workspace, as one compact JSON object:
//   {"fingerprint": text,
//    "svg": the laid-out scene as SVG, the picture quorvel_render draws,
//           whose viewBox is in world coordinates,
//    "nodes": [{"key", "kind", "type", "name", "x", "y", "width", "height"}...]}
// Nodes are the shown ones (hidden nodes and everything in them are left
// out, as in the picture), edges excepted, in walk order, so a later node
// lies over an earlier one; x and y are world coordinates after layout;
// "type" is a card's type id and the record kind of anything else; "name"
// is empty for a node without one. The view hit-tests and drags with these
// rectangles and reads a node's text through the read tools.
//
// A bundle of more than kMaxViewNodes node records is neither laid out nor
// drawn: the answer is {"fingerprint": text, "tooLarge": true, "limit": kMaxViewNodes}.
//
// Throws what loading and laying out the bundle throw for one that does not load.
std::string sceneViewJson(boost::json::object bundle, const std::string& fingerprint);

// The most nodes the view draws. Its answer takes some 1 kB a node (10,000
// cards: 9.7 MB, most of it SVG); MCP clients read lines of 10 MiB by
// default, and a host passes the answer on to the view once more.
inline constexpr std::size_t kMaxViewNodes = 5000;

// The answer when the view already shows the bundle of that fingerprint:
// {"fingerprint": text, "unchanged": true}. It saves laying the scene out
// and sending the picture again on every refresh.
std::string unchangedViewJson(const std::string& fingerprint);

}  // namespace quorvel::mcp::app_view
