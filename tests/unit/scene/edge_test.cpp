/*
 * Checks the edge as a value and as the holder of its route cache. Construction replaces unknown
 * role, anchor and lane words with defaults and drops the position and size it is given, since an
 * edge lies between its two ends. The cache keeps a route under a key and computes it again when
 * the key changes. Adopting another edge's data must clear that cache and the other routing state,
 * which belonged to the old ends.
 */
#include "quorvel_core/scene/model/edge.hpp"
#include "quorvel_core/scene/model/shape_nodes.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sc = quorvel::scene;

namespace {

std::shared_ptr<sc::Node> shape() { return std::make_shared<sc::ShapeNode>(sc::NodeInit{}); }

std::shared_ptr<sc::Edge> edgeWith(sc::EdgeFields fields) {
    return std::make_shared<sc::Edge>(shape(), shape(), sc::NodeInit{}, std::move(fields));
}

}  // namespace

TEST(Edge, ConstructorNormalisesEnumeratedValues) {
    struct Case {
        std::string given;
        std::string role, anchor, laneMode;
    };
    // The words match by exact case, and each field accepts only its own set. "top-left" is a
    // valid anchor but no role, so it gives role "data"; "port:p1" falls back to "auto" like any
    // unknown anchor.
    const std::vector<Case> cases = {
        {"data", "data", "auto", "auto"},
        {"exec", "exec", "auto", "auto"},
        {"reference", "reference", "auto", "auto"},
        {"transition", "transition", "auto", "auto"},
        {"Exec", "data", "auto", "auto"},
        {"control", "data", "auto", "auto"},
        {"", "data", "auto", "auto"},
        {"top-left", "data", "top-left", "auto"},
        {"bottom-right", "data", "bottom-right", "auto"},
        {"left", "data", "left", "auto"},
        {"port:p1", "data", "auto", "auto"},
        {"Left", "data", "auto", "auto"},
        {"fan", "data", "auto", "fan"},
        {"merge", "data", "auto", "merge"},
        {"Fan", "data", "auto", "auto"},
    };
    for (const Case& c : cases) {
        // One word goes into all four fields at once, so a row also shows which fields refuse it.
        const auto edge = edgeWith(
            sc::EdgeFields{.startAnchor = c.given, .endAnchor = c.given, .role = c.given, .laneMode = c.given});
        EXPECT_EQ(edge->role, c.role) << c.given;
        EXPECT_EQ(edge->startAnchor, c.anchor) << c.given;
        EXPECT_EQ(edge->endAnchor, c.anchor) << c.given;
        EXPECT_EQ(edge->laneMode, c.laneMode) << c.given;
    }
}

// A kind is named exactly; any other text is `other` and keeps its text,
// which route keys read back.
TEST(Edge, KindTextsReadBackAsWritten) {
    const std::vector<std::pair<std::string, sc::EdgeKind>> cases = {
        {"bezier", sc::EdgeKind::bezier}, {"orthogonal", sc::EdgeKind::orthogonal}, {"line", sc::EdgeKind::line},
        {"Spline", sc::EdgeKind::other},  {"Line", sc::EdgeKind::other},             {"", sc::EdgeKind::other},
    };
    for (const auto& [text, kind] : cases) {
        EXPECT_EQ(sc::edgeKindNamed(text), kind) << text;
        // otherKind is filled only for `other`, so for the three named kinds the text has to come
        // from the enum value itself.
        const sc::EdgeFields fields{.kind = kind, .otherKind = kind == sc::EdgeKind::other ? text : ""};
        EXPECT_EQ(sc::edgeKindText(fields), text);
    }
}

TEST(Edge, DefaultsOfANewEdge) {
    const auto edge = std::make_shared<sc::Edge>(shape(), shape(), sc::NodeInit{.x = 5, .y = 6, .width = 7});
    EXPECT_EQ(edge->namespaceName, "global");
    // No id was given, so one is generated, and it begins with "n".
    EXPECT_EQ(edge->id.rfind('n', 0), 0u);
    EXPECT_EQ(edge->x, 0);
    EXPECT_EQ(edge->y, 0);
    EXPECT_EQ(edge->width, 0);
    EXPECT_EQ(edge->kind, sc::EdgeKind::bezier);
    EXPECT_EQ(edge->role, "data");
    EXPECT_TRUE(edge->arrow);
    EXPECT_FALSE(edge->arrowStart);
    EXPECT_EQ(edge->dash, "solid");
    EXPECT_EQ(edge->strokeWidth, 2);
    EXPECT_EQ(edge->label, "");
    EXPECT_EQ(edge->laneMode, "auto");
    EXPECT_EQ(edge->routeLaneAxis, std::nullopt);
    // An empty key means that no route has been computed yet.
    EXPECT_EQ(edge->routeCacheKey(), std::nullopt);
}

TEST(Edge, CachedRouteComputesOncePerKeyAndAdoptClearsIt) {
    auto edge = edgeWith({});
    int computed = 0;
    // The call count goes into the second point, so the route itself tells which computation made
    // it.
    const auto compute = [&] {
        ++computed;
        return std::vector<quorvel::geometry::Point>{{0, 0}, {double(computed), 1}};
    };
    const std::vector<quorvel::geometry::Point>& first = edge->cachedRoute("k1", compute);
    const std::vector<quorvel::geometry::Point>& again = edge->cachedRoute("k1", compute);
    EXPECT_EQ(computed, 1);
    // Equal addresses show that the second call returns the stored route and not a copy.
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(again[1].x, 1);

    edge->cachedRoute("k2", compute);
    EXPECT_EQ(computed, 2);
    EXPECT_EQ(edge->routeCacheKey(), "k2");

    // A failing computation leaves the cache as it was.
    EXPECT_THROW(edge->cachedRoute("k3", []() -> std::vector<quorvel::geometry::Point> { throw std::runtime_error("no"); }),
                 std::runtime_error);
    // The key may change only once the computation has returned. Were it set before, "k3" would
    // now name the route that belongs to "k2".
    EXPECT_EQ(edge->routeCacheKey(), "k2");

    // All the routing state is filled by hand, so that the checks after adopt() cannot pass on
    // values that were empty anyway.
    edge->routeLaneOffset = 12;
    edge->routeLaneAxis = quorvel::geometry::Axis::x;
    edge->obstacleKey = "o";
    edge->routeObstacles.push_back(quorvel::geometry::Rect{1, 2, 3, 4});
    edge->routeObstacleNumbers.push_back(7);
    edge->unshiftedRoute() = sc::ObstacleRoute{.key = "k", .route = {{0, 0}, {1, 1}}};
    // The twin shares the id but has ends of its own, so the check on `start` shows that the ends
    // are taken over along with the fields.
    const auto twin = std::make_shared<sc::Edge>(shape(), shape(), sc::NodeInit{.id = edge->id},
                                                 sc::EdgeFields{.kind = sc::EdgeKind::orthogonal, .label = "L"});
    edge->adopt(*twin);
    EXPECT_EQ(edge->kind, sc::EdgeKind::orthogonal);
    EXPECT_EQ(edge->label, "L");
    EXPECT_EQ(edge->start, twin->start);
    EXPECT_EQ(edge->routeCacheKey(), std::nullopt);
    EXPECT_EQ(edge->routeLaneOffset, 0);
    EXPECT_EQ(edge->routeLaneAxis, std::nullopt);
    EXPECT_EQ(edge->obstacleKey, "");
    EXPECT_TRUE(edge->routeObstacles.empty());
    EXPECT_TRUE(edge->routeObstacleNumbers.empty());
    EXPECT_FALSE(edge->unshiftedRoute());
    // "k2" was the last key before adopt(), so a third computation proves that the old route is no
    // longer served. The throwing lambda did not add to the count.
    edge->cachedRoute("k2", compute);
    EXPECT_EQ(computed, 3);
}

