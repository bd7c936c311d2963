// Pins the laid-out geometry of generated scenes bit for bit: every node
// rectangle and every route point, as exact decimal text, against the
// expected file beside this test. A change to layout or routing that moves
// any coordinate shows here, named by scene and node.
//
// To accept a deliberate change, write the file anew and review its diff:
//   QUORVEL_WRITE_GOLDEN=1 build/bin/unit_scene --gtest_filter='GoldenGeometry.*'
#include "golden_scenes.hpp"

#include "quorvel_core/scene/model/edge.hpp"
#include "quorvel_core/scene/model/loaded_scene.hpp"
#include "quorvel_core/scene/routing/edge_route.hpp"
#include "quorvel_core/types/catalog/seed_types.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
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

std::vector<std::string> readLines(const char* path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void writeLines(const char* path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::trunc);
    for (const std::string& line : lines) out << line << "\n";
    ASSERT_TRUE(out) << "cannot write " << path;
}

// The scene and node of each line that differs, up to a screenful.
std::string differences(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
    std::ostringstream text;
    std::string scene;
    int shown = 0;
    int count = 0;
    for (std::size_t i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        const std::string& got = i < actual.size() ? actual[i] : std::string("(missing)");
        const std::string& want = i < expected.size() ? expected[i] : std::string("(missing)");
        if (got.starts_with("scene ")) scene = got;
        if (got == want) continue;
        ++count;
        if (++shown <= 20) text << scene << ", line " << i + 1 << ":\n  got  " << got << "\n  want " << want << "\n";
    }
    text << count << " of " << expected.size() << " lines differ\n";
    return text.str();
}

}  // namespace

TEST(GoldenGeometry, EveryRectangleAndRoutePointIsUnchanged) {
    const std::vector<std::string> actual = allGeometryLines();
    if (std::getenv("QUORVEL_WRITE_GOLDEN") != nullptr) writeLines(kExpectedPath, actual);
    const std::vector<std::string> expected = readLines(kExpectedPath);
    ASSERT_FALSE(expected.empty()) << "no expected geometry at " << kExpectedPath;
    EXPECT_TRUE(actual == expected) << differences(actual, expected);
}

}  // namespace quorvel::scene::testing
