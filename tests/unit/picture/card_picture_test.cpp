#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/picture/laid_out_scene.hpp"
#include "quorvel_core/picture/readable_colour.hpp"
#include "quorvel_core/picture/scene_svg.hpp"

#include <gtest/gtest.h>

#include <string>

namespace pic = quorvel::picture;

namespace {

std::string pictureOf(const std::string& tree) {
    const pic::LaidOutScene laidOut(quorvel::json::parseJson(R"({"tree": )" + tree + "}").as_object());
    return pic::sceneSvg(laidOut.scene());
}

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// The label drawn for `text`, with the colour it is drawn in.
std::string textFill(const std::string& svg, std::string_view text) {
    const std::size_t end = svg.find(">" + std::string(text) + "</text>");
    if (end == std::string::npos) return "no label " + std::string(text);
    const std::size_t start = svg.rfind("<text", end);
    const std::size_t fill = svg.find(" fill=\"", start);
    if (fill == std::string::npos || fill > end) return "no fill";
    return svg.substr(fill + 7, svg.find('"', fill + 7) - fill - 7);
}

TEST(ShapeText, ReadsOnItsFillUnlessTheStyleNamesAColour) {
    struct Case {
        std::string style;
        std::string_view expected;
    };
    for (const Case& c : {Case{R"({"fill": "#1b2a3a"})", pic::kLightText}, Case{R"({})", pic::kDarkText},
                          Case{R"({"fill": "#ffd166"})", pic::kDarkText},
                          Case{R"({"fill": "#1b2a3a", "color": "#ffcc00"})", "#ffcc00"},
                          Case{R"({"fill": "#1b2a3a", "color": "bright"})", pic::kLightText}}) {
        const std::string svg = pictureOf(R"([{"id": "s", "type": "rect", "text": "Магазин", "width": 160,
                                               "height": 80, "style": )" + c.style + "}]");
        EXPECT_EQ(textFill(svg, "Магазин"), c.expected) << c.style;
    }
}

// A workspace type with a dark fill and no text colour of its own: title and
// rows still read. The seed types keep their own text colour.
TEST(CardText, ReadsOnTheTypesFillsUnlessTheTypeNamesAColour) {
    const pic::LaidOutScene laidOut(quorvel::json::parseJson(R"({
      "types": [{"id": "dark", "name": "Dark", "fill": "#101010", "titleFill": "#f0f0f0",
                 "fields": [{"id": "v", "name": "Value"}]}],
      "tree": [{"id": "d", "type": "typed", "typeId": "dark", "name": "Title", "values": {"v": "shown"},
                "width": 200},
               {"id": "f", "type": "typed", "typeId": "file", "name": "main.cpp", "width": 200, "x": 300}]})")
                                        .as_object());
    const std::string svg = pic::sceneSvg(laidOut.scene());
    EXPECT_EQ(textFill(svg, "Title"), pic::kDarkText);
    EXPECT_EQ(textFill(svg, "Value"), pic::kLightText);
    EXPECT_EQ(textFill(svg, "shown"), pic::kLightText);
    EXPECT_EQ(textFill(svg, "main.cpp"), "#eef6ff");
}

// Every way a card can show a value: a secret as a card of its own, in a
// card of a type that sizes it by rows, collapsed, and a password field.
TEST(CardSecrets, APictureShowsTheMarkAndNeverTheStoredValue) {
    const std::string svg = pictureOf(R"([
      {"id": "s", "type": "typed", "typeId": "secret", "name": "Key", "width": 240, "height": 120,
       "values": {"name": "api", "cipher": "STORED-CIPHER", "plain": "STORED-PLAIN", "hint": "vault"}},
      {"id": "c", "type": "typed", "typeId": "access", "collapsed": true, "y": 200,
       "values": {"login": "root", "password": "COLLAPSED-PASSWORD"}},
      {"id": "a", "type": "typed", "typeId": "access", "x": 300, "width": 260,
       "values": {"host": "db.local", "login": "admin", "password": "STORED-PASSWORD"}}])");
    for (std::string_view stored : {"STORED-CIPHER", "STORED-PLAIN", "COLLAPSED-PASSWORD", "STORED-PASSWORD"})
        EXPECT_FALSE(contains(svg, stored)) << stored;
    // The secret's cipher and plain value in its body, the collapsed password, the password.
    std::size_t marks = 0;
    for (std::size_t at = svg.find("•••"); at != std::string::npos; at = svg.find("•••", at + 1)) ++marks;
    EXPECT_EQ(marks, 4u) << svg;
    EXPECT_TRUE(contains(svg, ">admin</text>")) << "other values of the same card still show";
    EXPECT_TRUE(contains(svg, ">vault</tspan>")) << "and so do those of the secret";
}

// Content cards draw their text in their body: plain text wrapped, markdown
// styled, code and "mono" text in a monospace face, line breaks kept.
TEST(CardBody, ContentCardsDrawTheirText) {
    const std::string svg = pictureOf(R"([
      {"id": "t", "type": "typed", "typeId": "text", "width": 300, "height": 120,
       "values": {"text": "first line\nsecond line"}},
      {"id": "m", "type": "typed", "typeId": "markdown", "x": 400, "width": 300, "height": 120,
       "values": {"text": "# Heading\n\n- item with *stress*"}},
      {"id": "c", "type": "typed", "typeId": "code-text", "y": 200, "width": 300, "height": 120,
       "values": {"path": "a.cpp", "text": "int main() {\n    return 0;\n}"}},
      {"id": "n", "type": "typed", "typeId": "text", "x": 400, "y": 200, "width": 300, "height": 120,
       "values": {"text": "SELECT 1", "mono": true}}])");
    for (std::string_view part :
         {"<tspan>first line</tspan>", "<tspan>second line</tspan>", R"(font-size="16" )",
          "<tspan font-weight=\"bold\">Heading</tspan>", "<tspan>• item with </tspan><tspan font-style=\"italic\">stress",
          "monospace\" font-size=\"10.45\">    return 0;</tspan>", "monospace\" font-size=\"10.45\">SELECT 1</tspan>"}) {
        EXPECT_TRUE(contains(svg, part)) << part << "\n" << svg;
    }
    EXPECT_TRUE(contains(svg, R"(xml:space="preserve")")) << "code keeps its indentation";
}

// A long text is cut at the card's bottom with an ellipsis and never drawn
// below it.
TEST(CardBody, ALongTextIsCutToTheCard) {
    std::string words;
    for (int i = 0; i < 400; ++i) words += "word ";
    const std::string svg = pictureOf(R"([{"id": "t", "type": "typed", "typeId": "text", "width": 200,
                                           "height": 100, "values": {"text": ")" + words + R"("}}])");
    EXPECT_TRUE(contains(svg, "word…</tspan>")) << svg;
    for (std::size_t at = svg.find("<text x=\"8\" y=\""); at != std::string::npos;
         at = svg.find("<text x=\"8\" y=\"", at + 1)) {
        EXPECT_LT(std::stod(svg.substr(at + 15)), 100) << svg.substr(at, 40);
    }
}

}  // namespace
