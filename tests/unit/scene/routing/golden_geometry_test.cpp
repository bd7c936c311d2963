// Pins the laid-out geometry of generated scenes bit for bit: every node
// rectangle and every route point, as exact decimal text, against the
// expected file beside this test. A change to layout or routing that moves
// any coordinate shows here, named by scene and node.
//
// To accept a deliberate change, write the file anew and review its diff:
//   QUORVEL_WRITE_GOLDEN=1 build/bin/unit_scene --gtest_filter='GoldenGeometry.*'
#include "golden_lines.hpp"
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

const char* const kExpectedPath = QUORVEL_SOURCE_DIR "/tests/unit/scene/routing/golden_geometry.txt";

// 17 significant digits read back to the same double.
std::string exact(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// One line per node: its rectangle in world units, or for an edge its two
// ends and its route.
std::vector<std::string> geometryLines(const GoldenScene& golden) {
    LoadedScene loaded(boost::json::object(golden.bundle), types::seedTypes());
    Scene& scene = loaded.scene();
    scene.layout();
    std::vector<std::string> lines{"scene " + golden.name};
    for (const std::shared_ptr<Node>& node : scene.all()) {
        if (const auto* edge = dynamic_cast<const Edge*>(node.get())) {
            std::string line = "edge " + edge->key() + " " + edge->start->key() + " " + edge->end->key();
            for (const geometry::Point& p : routing::computeEdgePoints(*edge)) line += " " + exact(p.x) + "," + exact(p.y);
            lines.push_back(std::move(line));
            continue;
        }
        lines.push_back("node " + node->key() + " " + exact(node->worldX()) + " " + exact(node->worldY()) + " " +
                        exact(node->width) + " " + exact(node->height));
    }
    return lines;
}

std::vector<std::string> allGeometryLines() {
    std::vector<std::string> lines;
    for (const GoldenScene& golden : goldenScenes()) {
        const std::vector<std::string> scene = geometryLines(golden);
        lines.insert(lines.end(), scene.begin(), scene.end());
    }
    return lines;
}

}  // namespace

TEST(GoldenGeometry, EveryRectangleAndRoutePointIsUnchanged) {
    test_support::expectSameAsGolden(kExpectedPath, allGeometryLines(), "scene ");
}

}  // namespace quorvel::scene::testing
