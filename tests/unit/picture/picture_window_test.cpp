// Which part of a scene a picture shows, at how many pixels, and what its
// markup holds of the scene.
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/picture/laid_out_scene.hpp"
#include "quorvel_core/picture/picture_items.hpp"
#include "quorvel_core/picture/picture_window.hpp"
#include "quorvel_core/picture/pixel_plan.hpp"
#include "quorvel_core/picture/scene_svg.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace pic = quorvel::picture;
namespace sc = quorvel::scene;
using quorvel::geometry::Rect;

namespace {

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// Two framed groups far apart, an oval beside them, an edge between the groups' cards.
constexpr std::string_view kTwoGroups = R"({
  "tree": [{"id": "left", "type": "group", "name": "Left", "x": 0, "y": 0, "width": 300, "height": 200,
            "children": [{"id": "a", "type": "rect", "text": "Alpha", "x": 20, "y": 40, "width": 120, "height": 60}]},
           {"id": "right", "type": "group", "name": "Right", "x": 2000, "y": 0, "width": 300, "height": 200,
            "children": [{"id": "b", "type": "rect", "text": "Beta", "x": 20, "y": 40, "width": 120, "height": 60}]},
           {"id": "o", "type": "oval", "text": "Gamma", "x": 1000, "y": 900, "width": 80, "height": 40}],
  "edges": [{"id": "e", "start": "global::a", "end": "global::b", "label": "link"}]})";

// The area cap equals the square of the long-edge cap, so with these values the edge cap is the
// one that bites; the area cap gets a test of its own.
constexpr pic::PixelCaps kCaps{.preferredScale = 1.5, .maxLongEdge = 1568, .maxPixels = 1568.0 * 1568, .overviewBelow = 0.25};

}  // namespace

TEST(PixelPlan, ThePreferredScaleUntilACapThenTheOverview) {
    struct Case {
        Rect window;
        double scale;
        int width;
        int height;
        pic::PictureDetail detail;
    };
    // A scale is the preferred one or whatever fits the cap: 3136 * 1.5 is too long, so 1568 /
    // 3136 = 0.5 applies and 1001 * 0.5 = 500.5 rounds up to 501. For the tall window 1568 / 62720
    // = 0.025 is below 0.25, which switches to the overview, and 99 * 0.025 = 2.475 gives 3
    // pixels. A side counted as one unit gives 1.5, rounded up to 2.
    const std::vector<Case> cases{
        {{0, 0, 400, 200}, 1.5, 600, 300, pic::PictureDetail::full},
        // The long edge is the cap, the short side rounded up.
        {{-50, 10, 3136, 1001}, 0.5, 1568, 501, pic::PictureDetail::full},
        {{0, 0, 99, 62720}, 0.025, 3, 1568, pic::PictureDetail::overview},
        // Without area a side counts as one unit; not-a-number too.
        {{5, 5, 0, -3}, 1.5, 2, 2, pic::PictureDetail::full},
        {{0, 0, NAN, 10}, 1.5, 2, 15, pic::PictureDetail::full},
    };
    for (const Case& c : cases) {
        const pic::PixelPlan plan = pic::planPixels(c.window, kCaps);
        const std::string label = std::to_string(c.window.width) + " x " + std::to_string(c.window.height);
        EXPECT_NEAR(plan.scale, c.scale, 1e-3) << label;
        EXPECT_EQ(plan.width, c.width) << label;
        EXPECT_EQ(plan.height, c.height) << label;
        EXPECT_EQ(plan.detail, c.detail) << label;
    }
}

TEST(PixelPlan, ThePixelCountCapHoldsAfterRoundingUp) {
    const pic::PixelCaps caps{.preferredScale = 1.5, .maxLongEdge = 8192, .maxPixels = 1e6, .overviewBelow = 0.75};
    // Rounding up can break a cap that the exact scale meets. For 3001 by 2999 the area alone
    // allows a scale of about 0.33333, but that rounds to 1001 by 1000, which is 1000 pixels too
    // many, so the plan must go a little lower. The thin window is held by the long edge instead,
    // and the last one checks that the scale stays above zero for a huge scene.
    for (const Rect window : {Rect{0, 0, 3001, 2999}, Rect{0, 0, 7, 900001}, Rect{0, 0, 1e9, 1e9}}) {
        const pic::PixelPlan plan = pic::planPixels(window, caps);
        // The width is widened before the multiplication so that the product is not formed in
        // integer arithmetic.
        EXPECT_LE(static_cast<double>(plan.width) * plan.height, 1e6) << window.width << " x " << window.height;
        EXPECT_LE(std::max(plan.width, plan.height), 8192) << window.width << " x " << window.height;
        EXPECT_GT(plan.scale, 0);
    }
    // A smaller try at the same window keeps its shape.
    const pic::PixelPlan smaller = pic::planPixelsAt({0, 0, 400, 200}, 0.5, caps);
    // The scale asked for is used as it is: 400 * 0.5 and 200 * 0.5. Since 0.5 is below this
    // test's overviewBelow of 0.75, the plan is an overview and does not count as legible.
    EXPECT_EQ(smaller.width, 200);
    EXPECT_EQ(smaller.height, 100);
    EXPECT_EQ(smaller.detail, pic::PictureDetail::overview);
    EXPECT_FALSE(smaller.legible());
}

TEST(PictureWindow, FramesANodeWithItsSurroundingsAndRefusesRegionsOffTheScene) {
    const pic::LaidOutScene laidOut(quorvel::json::parseJson(kTwoGroups).as_object());
    const pic::PictureItems items(laidOut.scene());
    const Rect group = laidOut.scene().findByKey("global::left")->bounds();
    const Rect framed = pic::framedWindow(*laidOut.scene().findByKey("global::left"));
    // The margin is 48 on every side, so the origin moves by 48 and each dimension grows by 96.
    EXPECT_EQ(framed, (Rect{group.left - 48, group.top - 48, group.width + 96, group.height + 96}));

    const Rect scene = items.bounds();
    // A region must have finite, positive sides and reach the scene. Starting one unit inside the
    // far corner is enough, starting one unit past the right side is not, and the fourth region
    // ends 100 above the top. Huge numbers are fine while the sums stay finite: -1e308 + 1e308 is
    // 0, but 1e308 + 1e308 overflows to infinity.
    const std::vector<std::pair<Rect, bool>> regions{
        {{0, 0, 100, 100}, true},
        {{scene.right() - 1, scene.bottom() - 1, 500, 500}, true},
        {{scene.right() + 1, 0, 500, 500}, false},
        {{0, scene.top - 600, 100, 500}, false},
        {{0, 0, 0, 100}, false},
        {{0, 0, 100, -1}, false},
        {{NAN, 0, 100, 100}, false},
        {{0, 0, INFINITY, 100}, false},
        {{-1e308, 0, 1e308, 1e308}, true},
        {{1e308, 0, 1e308, 100}, false},  // its right side is past every number
    };
    for (const auto& [region, drawable] : regions)
        EXPECT_EQ(pic::drawableRegion(region, scene), drawable) << region.left << ", " << region.width;
}

TEST(PictureWindow, NamesTheOutermostNodesLargestFirst) {
    const pic::LaidOutScene laidOut(quorvel::json::parseJson(kTwoGroups).as_object());
    const pic::PictureItems items(laidOut.scene());
    // Each group measures 300 by 200 and the oval 80 by 40, so the oval comes last; the two equal
    // groups appear in tree order. The cards inside the groups are left out because their parents
    // already stand for them.
    EXPECT_EQ(pic::keysToFrame(items, items.bounds(), 8),
              (std::vector<std::string>{"global::left", "global::right", "global::o"}));
    // The limit cuts the list after ranking, so the largest node is the one that remains.
    EXPECT_EQ(pic::keysToFrame(items, items.bounds(), 1), (std::vector<std::string>{"global::left"}));
    // A group framed: what is inside it, not the group again.
    const sc::Node& left = *laidOut.scene().findByKey("global::left");
    // The framed node is passed along so that it is skipped, which brings its child forward in its
    // place.
    EXPECT_EQ(pic::keysToFrame(items, pic::framedWindow(left), 8, &left), (std::vector<std::string>{"global::a"}));
    // A node covering most of the window is passed over for what lies in it.
    EXPECT_EQ(pic::keysToFrame(items, {10, 30, 140, 80}, 8), (std::vector<std::string>{"global::a"}));
    // Around the oval, away from the groups: the nodes there.
    EXPECT_EQ(pic::keysToFrame(items, {900, 800, 300, 300}, 8), (std::vector<std::string>{"global::o"}));
}

TEST(WindowSvg, WritesOnlyWhatTouchesTheWindowAndTheOverviewHasNoText) {
    const pic::LaidOutScene laidOut(quorvel::json::parseJson(kTwoGroups).as_object());
    const pic::PictureItems items(laidOut.scene());
    const std::string whole = pic::windowSvg(items, items.bounds(), pic::PictureDetail::full);
    // Drawing the full bounds in full detail must match sceneSvg byte for byte, so the two ways of
    // drawing a scene cannot drift apart.
    EXPECT_EQ(whole, pic::sceneSvg(laidOut.scene()));
    for (std::string_view text : {">Left<", ">Right<", ">Alpha<", ">Beta<", ">Gamma<", ">link<"})
        EXPECT_TRUE(contains(whole, text)) << text;

    // This window ends at x 390 and y 290, well short of the right group at 2000 and the oval at
    // 1000, 900. The edge is still expected, because it starts at Alpha inside the window even
    // though its other end is far outside.
    const std::string left = pic::windowSvg(items, {-10, -10, 400, 300}, pic::PictureDetail::full);
    EXPECT_TRUE(left.starts_with(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="-10 -10 400 300")")) << left;
    for (std::string_view text : {">Left<", ">Alpha<", "<polyline"}) EXPECT_TRUE(contains(left, text)) << text;
    for (std::string_view text : {">Right<", ">Beta<", ">Gamma<"}) EXPECT_FALSE(contains(left, text)) << text;

    const std::string overview = pic::windowSvg(items, items.bounds(), pic::PictureDetail::overview);
    EXPECT_FALSE(contains(overview, "<text")) << overview;
    EXPECT_FALSE(contains(overview, "<polyline")) << overview;
    // The white ground, two group blocks and three node blocks.
    std::size_t rects = 0;
    for (std::size_t at = overview.find("<rect"); at != std::string::npos; at = overview.find("<rect", at + 1)) ++rects;
    // The oval counts among the node blocks: in the overview it is drawn as a rectangle like the
    // others, so 1 + 2 + 3 gives six.
    EXPECT_EQ(rects, 6u) << overview;
}
