#include "routing/edge_fixture.hpp"

#include "quorvel_core/scene/routing/edge_route.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace quorvel::scene::testing {

using geometry::Point;

namespace {

class SceneRoutesTest : public EdgeFixture {};

}  // namespace

// Two pairs of cards far apart, each pair joined by an orthogonal edge and
// a Bézier edge, with a card between each pair as an obstacle. Moving one
// card of the far pair must route that pair's edges anew and leave the near
// pair's routes, the very same lists, in place.
TEST_F(SceneRoutesTest, ALayoutAfterAMoveRoutesOnlyTheEdgesItChanged) {
    auto a = box("a", 0, 0);
    auto b = box("b", 400, 0);
    box("betweenAB", 200, 0, 40, 40);
    auto c = box("c", 20000, 0);
    auto d = box("d", 20400, 0);
    box("betweenCD", 20200, 0, 40, 40);
    const std::vector<std::shared_ptr<Edge>> near = {edge("ab", a, b, {.kind = EdgeKind::orthogonal}), edge("ab2", a, b)};
    const std::vector<std::shared_ptr<Edge>> far = {edge("cd", c, d, {.kind = EdgeKind::orthogonal}), edge("cd2", c, d)};
    scene->layout();
    const auto lists = [](const std::vector<std::shared_ptr<Edge>>& edges) {
        std::vector<const Point*> points;
        for (const auto& e : edges) points.push_back(routing::computeEdgePoints(*e).data());
        return points;
    };
    const std::vector<const Point*> nearBefore = lists(near);
    const std::vector<const Point*> farBefore = lists(far);
    ASSERT_GT(routing::computeEdgePoints(*near[0]).size(), 2u);  // the obstacle is in the way

    d->y += 30;
    scene->layout();
    EXPECT_EQ(lists(near), nearBefore);
    const std::vector<const Point*> farAfter = lists(far);
    for (std::size_t i = 0; i < far.size(); ++i) EXPECT_NE(farAfter[i], farBefore[i]) << far[i]->id;
}

}  // namespace quorvel::scene::testing
