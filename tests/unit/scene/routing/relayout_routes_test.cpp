// A layout after cards moved keeps the obstacles of edges that no change
// reaches and the routes of edges whose routing never looked where the
// obstacles changed. The obstacles and routes it ends with must be bit for
// bit those of a fresh scene laid out once with the cards already moved.
#include "golden_scenes.hpp"

#include "quorvel_core/scene/model/edge.hpp"
#include "quorvel_core/scene/model/loaded_scene.hpp"
#include "quorvel_core/scene/routing/edge_route.hpp"
#include "quorvel_core/types/catalog/seed_types.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace quorvel::scene::testing {

namespace {

struct Move {
    std::string key;
    double dx = 0;
    double dy = 0;
};

std::string exact(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

std::vector<const Edge*> edgesOf(const Scene& scene) {
    std::vector<const Edge*> edges;
    for (const std::shared_ptr<Node>& node : scene.all()) {
        if (const auto* edge = dynamic_cast<const Edge*>(node.get())) edges.push_back(edge);
    }
    return edges;
}

// Every edge's route, and the obstacles it was routed around with their
// signature, which is part of its route key.
std::vector<std::string> routeLines(const Scene& scene) {
    std::vector<std::string> lines;
    for (const Edge* edge : edgesOf(scene)) {
        std::string line = edge->key();
        for (const geometry::Point& p : routing::computeEdgePoints(*edge)) line += " " + exact(p.x) + "," + exact(p.y);
        line += " around " + edge->obstacleKey;
        for (const geometry::Rect& r : edge->routeObstacles) line += " " + exact(r.left) + "," + exact(r.top);
        lines.push_back(std::move(line));
    }
    return lines;
}

void apply(Scene& scene, const Move& move) {
    const std::shared_ptr<Node> node = scene.findByKey(move.key);
    ASSERT_TRUE(node) << move.key;
    node->x += move.dx;
    node->y += move.dy;
}

// The number of edges whose obstacles changed at the last layout and whose
// route before its lane was kept all the same.
struct Kept {
    std::size_t count = 0;
};

// Lays the scene out and routes it, then moves the cards one at a time with a
// layout and routing after each; returns the last routes and counts kept
// routes over changed obstacles.
std::vector<std::string> movedStepByStep(const GoldenScene& golden, const std::vector<Move>& moves, Kept& kept) {
    LoadedScene loaded(boost::json::object(golden.bundle), types::seedTypes());
    Scene& scene = loaded.scene();
    scene.layout();
    routeLines(scene);
    for (const Move& move : moves) {
        std::vector<std::pair<std::string, const geometry::Point*>> before;
        for (const Edge* edge : edgesOf(scene)) {
            const auto& slot = edge->unshiftedRoute();
            before.emplace_back(edge->obstacleKey, slot ? slot->route.data() : nullptr);
        }
        apply(scene, move);
        scene.layout();
        routeLines(scene);
        const std::vector<const Edge*> edges = edgesOf(scene);
        for (std::size_t i = 0; i < edges.size(); ++i) {
            const auto& slot = edges[i]->unshiftedRoute();
            const bool obstaclesChanged = before[i].first != edges[i]->obstacleKey;
            if (obstaclesChanged && slot && slot->route.data() == before[i].second) ++kept.count;
        }
    }
    return routeLines(scene);
}

std::vector<std::string> movedAtOnce(const GoldenScene& golden, const std::vector<Move>& moves) {
    LoadedScene loaded(boost::json::object(golden.bundle), types::seedTypes());
    Scene& scene = loaded.scene();
    for (const Move& move : moves) apply(scene, move);
    scene.layout();
    return routeLines(scene);
}

struct Case {
    GoldenScene scene;
    std::vector<Move> moves;
};

// Moves that drop cards onto the routes of other edges, the changes a kept
// route must notice: each takes a card to the middle of the middle segment
// of an edge it does not end.
std::vector<Move> ontoRoutes(const GoldenScene& golden, std::size_t count) {
    LoadedScene loaded(boost::json::object(golden.bundle), types::seedTypes());
    Scene& scene = loaded.scene();
    scene.layout();
    std::vector<const Node*> cards;
    for (const std::shared_ptr<Node>& node : scene.all()) {
        if (node->isCard()) cards.push_back(node.get());
    }
    const std::vector<const Edge*> edges = edgesOf(scene);
    std::vector<Move> moves;
    for (std::size_t k = 0; k < count; ++k) {
        const Edge& edge = *edges[(k * 7) % edges.size()];
        const Node* card = cards[(k * 13 + 5) % cards.size()];
        if (card == edge.start.get() || card == edge.end.get()) continue;
        const routing::Route& route = routing::computeEdgePoints(edge);
        const std::size_t middle = (route.size() - 1) / 2;
        const double x = (route[middle].x + route[middle + 1].x) / 2;
        const double y = (route[middle].y + route[middle + 1].y) / 2;
        moves.push_back({card->key(), x - (card->worldX() + card->width / 2), y - (card->worldY() + card->height / 2)});
    }
    return moves;
}

std::vector<Case> cases() {
    const std::vector<Move> nudges{{"global::c12", 37, 0}, {"global::c5", 0.25, -0.5}, {"global::c20", -3, 11}};
    const std::vector<Move> jumps{{"global::c9", 900, 310}, {"global::c17", -480, 0}, {"global::c9", -900, -310}};
    std::vector<Case> all;
    for (const std::vector<Move>& moves : {nudges, jumps}) {
        all.push_back({shortEdgeScene(3), moves});
        all.push_back({longEdgeScene(4), moves});
        // Enough cards that an edge's grid takes only the obstacles near
        // its route.
        all.push_back({shortEdgeScene(5, 160), moves});
        all.push_back({longEdgeScene(6, 90), moves});
    }
    for (const GoldenScene& scene : {shortEdgeScene(7, 160), longEdgeScene(8, 90)}) {
        all.push_back({scene, ontoRoutes(scene, 6)});
    }
    return all;
}

}  // namespace

TEST(RelayoutRoutes, KeptRoutesAreThoseOfAFreshLayout) {
    std::size_t keptOverChangedObstacles = 0;
    for (const Case& c : cases()) {
        Kept kept;
        const std::vector<std::string> stepped = movedStepByStep(c.scene, c.moves, kept);
        EXPECT_EQ(stepped, movedAtOnce(c.scene, c.moves)) << c.scene.name << " moving " << c.moves.front().key;
        keptOverChangedObstacles += kept.count;
    }
    // Otherwise the cases above would not show that keeping is exact.
    EXPECT_GT(keptOverChangedObstacles, 0u);
}

}  // namespace quorvel::scene::testing
