#pragma once

#include <boost/json/object.hpp>

#include <cstdint>
#include <string>
#include <vector>

// Generated workspace bundles that exercise every routing path at once:
// short and long orthogonal edges, fan lanes, nested groups, self loops,
// waypoints, the three edge kinds and every kind of anchor (sides, corners,
// automatic, fields, exec ports). The same seed gives the same bundle on
// every platform: the numbers come from a fixed integer generator, not from
// the standard library's distributions.
namespace quorvel::scene::testing {

struct GoldenScene {
    std::string name;
    boost::json::object bundle;
};

// The scenes whose laid-out geometry the golden test pins down, a few
// hundred edges in all.
std::vector<GoldenScene> goldenScenes();

// Two of its families, for any seed and size. Both keep their cards well
// apart (at least 100 units between neighbours, more than a stub and an
// obstacle's margin), so a route that keeps out of its own cards always
// exists. Short: 40 cards by default, 1.5 edges a card to cards at most two
// grid cells away, automatic anchors and some of any side or corner. Long:
// 30 cards 240 by 120 by default, 4 edges for every 3 cards from the right
// middle of a card to the left middle of any other.
GoldenScene shortEdgeScene(std::uint64_t seed, int cards = 40);
GoldenScene longEdgeScene(std::uint64_t seed, int cards = 30);

}  // namespace quorvel::scene::testing
