/*
 * Checks how edges that would lie on top of each other are moved onto parallel lanes. The fixture
 * tests run a whole scene layout and read the lane offset and axis it leaves on the edges. The
 * others call single steps directly: finding runs that several routes share, giving the edges of a
 * group their offsets, and building the keys by which edges are grouped. Plans carry a priority,
 * so a later group replaces an earlier plan only when it ranks higher.
 */
#include "edge_fixture.hpp"

#include "quorvel_core/scene/routing/edge_lanes.hpp"
#include "quorvel_core/scene/routing/edge_route.hpp"
#include "quorvel_core/scene/routing/route_keys.hpp"
#include "quorvel_core/scene/routing/shared_route_segments.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace quorvel::scene::testing {

namespace {

namespace ld = routing::detail;

const EdgeFields kFan{.kind = EdgeKind::orthogonal, .laneMode = "fan"};

class EdgeLanesTest : public EdgeFixture {};

struct Lane {
    double offset;
    std::string axis;
    friend bool operator==(const Lane&, const Lane&) = default;
};

Lane laneOf(const Edge& edge) {
    return {edge.routeLaneOffset, std::string(routing::laneAxisSig(edge.routeLaneAxis))};
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Lane's own namespace;
// without it a failure would print raw bytes.
void PrintTo(const Lane& lane, std::ostream* out) { *out << lane.offset << " " << lane.axis; }

}  // namespace

// The boxes' side ports sit at (100, 25) and (300, 45): a Z whose middle run
// of 20 is too short to share, so only the shared ends put these edges on lanes.
TEST_F(EdgeLanesTest, FanEdgesBetweenTheSameEndsSpreadInEitherDirection) {
    auto a = box("a", 0, 0);
    auto b = box("b", 300, 20);
    // e2 is made before e1 and runs the other way, yet e1 gets the lower lane: the order comes
    // from the ids, not from creation or direction.
    auto second = edge("e2", a, b, kFan);
    auto first = edge("e1", b, a, kFan);
    scene->layout();
    // Two lanes 10 apart, centred on zero, lie at -5 and 5. With no shared run to move across, the
    // axis stays auto.
    EXPECT_EQ(laneOf(*first), (Lane{-5, "auto"}));
    EXPECT_EQ(laneOf(*second), (Lane{5, "auto"}));
}

TEST_F(EdgeLanesTest, EdgesThatTakeNoLane) {
    struct Case {
        const char* what;
        EdgeFields fields;
        bool hidden;
        bool selfLoop;
    };
    const std::vector<Case> cases = {
        {"laneMode auto", {.kind = EdgeKind::orthogonal}, false, false},
        {"laneMode merge", {.kind = EdgeKind::orthogonal, .laneMode = "merge"}, false, false},
        {"waypoints", {.kind = EdgeKind::orthogonal, .waypoints = {{200, 200}}, .laneMode = "fan"}, false, false},
        {"hidden", kFan, true, false},
        {"self loop", kFan, false, true},
        {"bezier", {.laneMode = "fan"}, false, false},
    };
    for (const Case& c : cases) {
        scene->root()->clearChildren();
        auto a = box("a", 0, 0);
        auto b = box("b", 300, 0);
        auto fan = edge("fan", a, b, kFan);
        auto other = edge("other", a, c.selfLoop ? a : b, c.fields);
        other->visible = !c.hidden;
        // Leftovers as if from an earlier layout, which the next one has to clear even on an edge
        // that takes no lane.
        other->routeLaneOffset = 99;
        other->routeLaneAxis = geometry::Axis::x;
        scene->layout();
        EXPECT_EQ(laneOf(*other), (Lane{0, "auto"})) << c.what;
        EXPECT_EQ(laneOf(*fan), (Lane{0, "auto"})) << c.what;
    }
}

// Straight routes from (100, 25) to (300, 25) share their whole run of 200.
TEST_F(EdgeLanesTest, EdgesSharingARunSpreadAcrossItOverTheirEndpointPlans) {
    auto a = box("a", 0, 0);
    auto b = box("b", 300, 0);
    auto e3 = edge("e3", a, b, kFan);
    auto e1 = edge("e1", a, b, kFan);
    auto e2 = edge("e2", b, a, kFan);
    scene->layout();
    // Three lanes 10 apart lie at -10, 0 and 10. The run is horizontal, so the edges move along y;
    // a plan from the shared ends alone would have left the axis at auto.
    EXPECT_EQ(laneOf(*e1), (Lane{-10, "y"}));
    EXPECT_EQ(laneOf(*e2), (Lane{0, "y"}));
    EXPECT_EQ(laneOf(*e3), (Lane{10, "y"}));
    // The offset applies between the stubs: the route goes 24 out from each port at y = 25, and
    // the run between them lies at 25 - 10 = 15.
    EXPECT_EQ(routing::computeEdgePoints(*e1),
              (routing::Route{{100, 25}, {124, 25}, {124, 15}, {276, 15}, {276, 25}, {300, 25}}));
}

TEST(SharedRouteSegments, PiecesOnOneLineFormGroupsWhenTheyOverlapBy24) {
    auto a = std::make_shared<ShapeNode>(NodeInit{.id = "a"});
    const auto e = [&](const std::string& id) { return std::make_shared<Edge>(a, a, NodeInit{.id = id}); };
    const auto e1 = e("e1");
    const auto e2 = e("e2");
    const auto e3 = e("e3");
    struct Case {
        const char* what;
        ld::EdgeRoutes routes;
        std::vector<std::vector<const Edge*>> groups;
        std::vector<double> scores;
    };
    // The expected scores fit 10000, plus 1000 for each edge, plus the length the group covers:
    // two edges from 0 to 200 give 12200, three from 0 to 400 give 13400. The length is held at
    // 999, so it cannot outweigh one more edge. In the chained case e2 and e3 do not meet, but e1
    // reaches to 300 and overlaps e3 by 50.
    const std::vector<Case> cases = {
        {"overlap of 20", {{e1.get(), {{0, 0}, {100, 0}}}, {e2.get(), {{80, 0}, {200, 0}}}}, {}, {}},
        {"overlap of 24", {{e1.get(), {{0, 0}, {100, 0}}}, {e2.get(), {{76, 0}, {200, 0}}}},
         {{e1.get(), e2.get()}}, {12200}},
        {"chained through the furthest reach",
         {{e1.get(), {{0, 5}, {300, 5}}}, {e2.get(), {{100, 5}, {150, 5}}}, {e3.get(), {{250, 5}, {400, 5}}}},
         {{e1.get(), e2.get(), e3.get()}}, {13400}},
        {"one edge twice is no group", {{e1.get(), {{0, 0}, {100, 0}, {50, 0}}}}, {}, {}},
        {"vertical runs", {{e1.get(), {{7, 0}, {7, 100}}}, {e2.get(), {{7.0004, 50}, {7, 150}}}},
         {{e1.get(), e2.get()}}, {12150}},
        {"too short or slanted", {{e1.get(), {{0, 0}, {31, 0}}}, {e2.get(), {{0, 0}, {31, 0.5}}}}, {}, {}},
        {"the span counts up to 999", {{e1.get(), {{0, 0}, {5000, 0}}}, {e2.get(), {{0, 0}, {5000, 0}}}},
         {{e1.get(), e2.get()}}, {12999}},
        // Only the middle pieces of the longer routes count: e2's first
        // piece lies on e1's line but is left out.
        {"the end pieces of longer routes are left out",
         {{e1.get(), {{0, 0}, {200, 0}}}, {e2.get(), {{0, 0}, {150, 0}, {150, 300}, {400, 300}, {400, 500}}},
          {e3.get(), {{100, -50}, {100, 300}, {300, 300}, {300, 600}}}},
         {{e3.get(), e2.get()}}, {12300}},
    };
    for (const Case& c : cases) {
        const std::vector<ld::SharedSegmentGroup> groups = ld::sharedRouteSegmentGroups(c.routes);
        ASSERT_EQ(groups.size(), c.groups.size()) << c.what;
        for (std::size_t i = 0; i < groups.size(); ++i) {
            // Edges are listed by where their pieces begin along the line, so in the last case e3,
            // from 100, comes before e2, from 150.
            EXPECT_EQ(groups[i].edges, c.groups[i]) << c.what;
            EXPECT_DOUBLE_EQ(groups[i].score, c.scores[i]) << c.what;
        }
    }
}

TEST(EdgeLaneGroups, OffsetsByKeyAndPriority) {
    auto a = std::make_shared<ShapeNode>(NodeInit{.id = "a"});
    std::vector<std::shared_ptr<Edge>> edges;
    std::vector<const Edge*> group;
    for (int i = 8; i >= 0; --i) {
        edges.push_back(std::make_shared<Edge>(a, a, NodeInit{.id = "e" + std::to_string(i)}));
        group.push_back(edges.back().get());
    }
    group.push_back(group.front());  // repeats count once
    ld::LanePlans plans;
    ld::applyEdgeLaneGroup(group, geometry::Axis::x, 50, plans);
    // e0 to e8 by key: from -40 and -30 up to 40, held at 36.
    const std::vector<double> offsets = {-36, -30, -20, -10, 0, 10, 20, 30, 36};
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        // The edges were made from e8 down to e0, so index 8 - i is the edge numbered i; the
        // reversed input shows that the keys set the order.
        const ld::EdgeLanePlan& plan = plans.at(edges[8 - i].get());
        EXPECT_EQ(plan.offset, offsets[i]) << i;
        EXPECT_EQ(plan.axis, geometry::Axis::x);
    }

    const std::vector<const Edge*> pair = {group[0], group[1]};  // e8 and e7
    ld::applyEdgeLaneGroup(pair, geometry::Axis::y, 50, plans);  // equal priority: kept
    EXPECT_EQ(plans.at(group[0]).axis, geometry::Axis::x);
    // One step higher in priority replaces both plans. e7 comes first by key and gets -5, although
    // e8 leads the list.
    ld::applyEdgeLaneGroup(pair, geometry::Axis::y, 51, plans);
    EXPECT_EQ(plans.at(group[0]).offset, 5);
    EXPECT_EQ(plans.at(group[1]).offset, -5);
    EXPECT_EQ(plans.at(group[1]).axis, geometry::Axis::y);
    ld::applyEdgeLaneGroup(std::vector<const Edge*>{group[2]}, geometry::Axis::y, 99, plans);  // one edge: nothing
    EXPECT_EQ(plans.at(group[2]).axis, geometry::Axis::x);
}

TEST(EdgeLaneGroups, KeysOfTheEnds) {
    auto a = std::make_shared<ShapeNode>(NodeInit{.namespaceName = "ns", .id = "a"});
    auto b = std::make_shared<ShapeNode>(NodeInit{.id = "b"});
    EXPECT_EQ(ld::edgeEndpointLaneKey(*a, std::string("v"), "left"), "ns::a:field:v");
    // An empty field id counts as no field, so the anchor names the end.
    EXPECT_EQ(ld::edgeEndpointLaneKey(*a, std::string(""), "left"), "ns::a:anchor:left");
    EXPECT_EQ(ld::edgeEndpointLaneKey(*a, std::nullopt, "auto"), "ns::a:anchor:auto");

    // The two edges join the same ends in opposite directions. Their group keys match because the
    // end keys stand in text order, global before ns, whatever the direction; a node without a
    // namespace reads as global.
    const Edge there(a, b, {}, {.endField = "f", .kind = EdgeKind::orthogonal});
    const Edge back(b, a, {}, {.startField = "f", .kind = EdgeKind::orthogonal});
    EXPECT_EQ(ld::edgeLaneGroupKey(there), "orthogonal|global::b:field:f|ns::a:anchor:auto");
    EXPECT_EQ(ld::edgeLaneGroupKey(back), ld::edgeLaneGroupKey(there));
}

}  // namespace quorvel::scene::testing
