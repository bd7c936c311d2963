#pragma once

#include <boost/json/object.hpp>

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

}  // namespace quorvel::scene::testing
