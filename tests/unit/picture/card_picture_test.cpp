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
      {"id": "c", "type": "typed", "typeId": "secret", "collapsed": true, "y": 200,
       "values": {"cipher": "COLLAPSED-CIPHER"}},
      {"id": "a", "type": "typed", "typeId": "access", "x": 300, "width": 260,
       "values": {"host": "db.local", "login": "admin", "password": "STORED-PASSWORD"}}])");
    for (std::string_view stored : {"STORED-CIPHER", "STORED-PLAIN", "COLLAPSED-CIPHER", "STORED-PASSWORD"})
        EXPECT_FALSE(contains(svg, stored)) << stored;
    EXPECT_TRUE(contains(svg, ">•••</text>")) << svg;
    EXPECT_TRUE(contains(svg, ">admin</text>")) << "other values of the same card still show";
}

}  // namespace
