/*
 * Checks the SVG markup made from a scene. Low-level tests write to the document directly to see
 * how numbers, text and colours are made fit for markup; the others parse a JSON bundle, lay it
 * out, render it and search the resulting string. They look for fragments rather than compare the
 * whole picture, so unrelated changes to the drawing do not break them.
 */
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/picture/laid_out_scene.hpp"
#include "quorvel_core/picture/scene_svg.hpp"
#include "quorvel_core/picture/svg_document.hpp"
#include "quorvel_core/scene/layout/group_title.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace pic = quorvel::picture;
namespace sc = quorvel::scene;

namespace {

// Layout runs while the scene object is constructed, so the sizes in the markup are those after
// layout, not those in the bundle.
std::string svgOf(std::string_view bundle) {
    const pic::LaidOutScene laidOut(quorvel::json::parseJson(bundle).as_object());
    return pic::sceneSvg(laidOut.scene());
}

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

TEST(SvgDocument, TextAndNumbersAlwaysMakeWellFormedMarkup) {
    pic::SvgDocument svg(quorvel::geometry::Rect{0, 0, 10, 10});
    // Coordinates that are not finite are written as 0. The control character and U+FFFF, which
    // XML does not allow, each become a space, while U+FFFD is allowed and stays.
    svg.label({NAN, INFINITY}, "a<b & \"c\" >\x01\xEF\xBF\xBF\xEF\xBF\xBDz", "");
    // 1.005 is written as 1, and -0.001 as a plain 0 with no minus sign.
    svg.rect({1.005, -0.001, -5, 2.5}, 0, "");
    const std::string markup = std::move(svg).finish();
    EXPECT_TRUE(contains(markup, R"(<text x="0" y="0" >a&lt;b &amp; &quot;c&quot; &gt;  )"
                                 "\xEF\xBF\xBDz</text>"))
        << markup;
    // Widths below zero are drawn as nothing rather than as invalid SVG.
    EXPECT_TRUE(contains(markup, R"(<rect x="1" y="0" width="0" height="2.5" />)")) << markup;
}

TEST(SvgDocument, ColoursFromWorkspacesMustBeHexOrTheFallbackIsUsed) {
    struct Case {
        std::string_view colour;
        std::string_view expected;
    };
    // Three, six and eight digits pass with their case kept; five digits do not. A quote inside
    // the value would end the attribute the colour is written into, so the whole string is
    // replaced, not trimmed.
    for (const Case& c : {Case{"#a1B2c3", "#a1B2c3"}, Case{"#fff", "#fff"}, Case{"#11223344", "#11223344"},
                          Case{"red", "#000"}, Case{"#12345", "#000"}, Case{"#ggg", "#000"},
                          Case{"#fff\" onload=\"x", "#000"}, Case{"", "#000"}}) {
        EXPECT_EQ(pic::colourOr(c.colour, "#000"), c.expected) << c.colour;
    }
}

TEST(SceneSvg, DrawsCardsWithTitlesAndRowsShapesGroupsAndEdgeLabels) {
    const std::string svg = svgOf(R"({
      "types": [{"id": "person", "name": "Person", "fill": "#102030",
                 "fields": [{"id": "role", "name": "Role"}]}],
      "tree": [{"id": "g", "type": "group", "name": "Team <A>", "x": 0, "y": 0, "width": 400, "height": 300,
                "children": [{"id": "p", "type": "typed", "typeId": "person", "name": "Anna",
                              "values": {"role": "lead"}, "x": 20, "y": 40, "width": 200}]},
               {"id": "o", "type": "oval", "text": "Client", "x": 500, "y": 0, "width": 80, "height": 40}],
      "edges": [{"id": "e", "start": "global::o", "end": "global::p", "label": "asks"}]})");
    EXPECT_TRUE(svg.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\"")) << svg;
    EXPECT_TRUE(svg.ends_with("</svg>\n"));
    // The text parts run from the closing > of the start tag to </text>, so each must be the
    // entire content of its element.
    for (std::string_view part : {">Team &lt;A&gt;</text>", ">Anna</text>", ">Role</text>", ">lead</text>",
                                  ">Client</text>", ">asks</text>", "fill=\"#102030\"", "<ellipse", "<polyline"}) {
        EXPECT_TRUE(contains(svg, part)) << part;
    }
}

// The picture draws a group's title strip exactly as high as the layout keeps
// it free of items.
TEST(SceneSvg, AGroupsTitleStripIsTheLayoutsStrip) {
    const std::string svg =
        svgOf(R"({"tree": [{"id": "g", "type": "group", "name": "G", "width": 300, "height": 200}]})");
    // The cast drops the six decimals that std::to_string writes for a double, which would not
    // match the short numbers in the markup.
    const std::string strip = "width=\"300\" height=\"" +
                              std::to_string(static_cast<int>(sc::layout::kGroupTitleStrip)) +
                              "\" rx=\"8\" fill=\"#dde3ea\"/>";
    EXPECT_TRUE(contains(svg, strip)) << svg;
}

TEST(SceneSvg, HiddenNodesAndWhatTheyHoldAreLeftOut) {
    const std::string svg = svgOf(R"({"tree": [
      {"id": "g", "type": "group", "visible": false, "children": [{"id": "in", "type": "rect", "text": "inside"}]},
      {"id": "r", "type": "rect", "text": "shown", "width": 80, "height": 30}]})");
    // The rect carries no visible flag of its own, so it can be missing only because its group is
    // hidden. The next check shows that the rest of the scene was still drawn.
    EXPECT_FALSE(contains(svg, "inside"));
    EXPECT_TRUE(contains(svg, ">shown</text>"));
}

}  // namespace
