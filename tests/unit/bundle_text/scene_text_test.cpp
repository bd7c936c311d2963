// The node, edge and counts lines the assistant reads a scene in.
#include "quorvel_core/bundle_text/scene_text.hpp"
#include "quorvel_core/json/json_read.hpp"

#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

using namespace quorvel::bundle_text;
using quorvel::geometry::Point;
namespace bj = boost::json;

namespace {

bj::object record(std::string_view text) { return quorvel::json::parseJson(text).as_object(); }

// The line alone; the buffer starts with text of an earlier line, which the
// append must keep.
std::string nodeLine(const bj::object& node, std::optional<std::string_view> parentKey,
                     std::optional<Point> parentOrigin) {
    const std::string earlier = "earlier line\n";
    std::string buffer = earlier;
    appendNodeLine(buffer, node, parentKey, parentOrigin);
    EXPECT_TRUE(buffer.starts_with(earlier));
    return buffer.substr(earlier.size());
}

std::string edgeLine(const bj::object& edge) {
    std::string line;
    appendEdgeLine(line, edge);
    return line;
}

SceneLines linesOf(std::initializer_list<std::string_view> lines) {
    SceneLines out;
    for (auto line : lines) out.add(line);
    return out;
}

std::string repeated(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// A top-level card of type "t" whose only value is `value`.
std::string lineOfValue(const std::string& valueJson) {
    return nodeLine(record(R"({"namespace":"g","id":"c","type":"typed","typeId":"t","values":{"v":)" + valueJson + "}}"),
                    std::nullopt, std::nullopt);
}

}  // namespace

TEST(NodeLine, ShowsKeyKindNameGeometryParentAndValues) {
    struct Case {
        std::string record;
        std::optional<std::string_view> parentKey;
        std::optional<Point> parentOrigin;
        std::string line;
    };
    const std::vector<Case> cases{
        {R"({"namespace":"global","id":"c1","type":"typed","typeId":"note","name":"Plan","x":2.34,"y":5,"width":240,"height":120})",
         std::nullopt, std::nullopt, "global::c1 | note «Plan» | 2.3,5 240×120"},
        // A child is placed by its parent's world origin and names its parent.
        {R"({"namespace":"g","id":"k","type":"rect","x":10,"y":20,"width":40.5})", "g::grp", Point{100, 50},
         "g::k | rect | 110,70 40.5×null ⊂ g::grp"},
        // Sizes keep their stored form; an empty name is left out.
        {R"({"namespace":"g","id":"s","type":"oval","name":"","width":240.0,"height":-3})", std::nullopt, std::nullopt,
         "g::s | oval | 0,0 240.0×-3"},
        // No namespace, no type, coordinates that are not numbers count as 0.
        {R"({"id":7,"x":"12","y":null})", std::nullopt, std::nullopt, "null::7 | null | 0,0 null×null"},
        // Only a "typed" record shows its type id; other kinds show "type".
        {R"({"namespace":"g","id":"m","type":"mirror","typeId":"note"})", std::nullopt, std::nullopt,
         "g::m | mirror | 0,0 null×null"},
        {R"({"namespace":"g","id":"u","type":"typed"})", std::nullopt, std::nullopt, "g::u | null | 0,0 null×null"},
        // A shape's text leads the values, whole and on one line.
        {R"({"namespace":"g","id":"t","type":"comment","text":"first\nsecond )" + repeated("x", 70) + R"(","values":{"a":1}})",
         std::nullopt, std::nullopt, "g::t | comment | 0,0 null×null | text=first second " + repeated("x", 70) + ", a=1"},
        // Lists, objects and nulls are skipped and do not count towards six.
        {R"({"namespace":"g","id":"v","type":"typed","typeId":"t","values":{"l":[1],"a":"x","o":{"k":1},"n":null,"b":true,"c":1.0,"d":-2,"e":"","f":"six","g":"seven","h":"eight"}})",
         std::nullopt, std::nullopt, "g::v | t | 0,0 null×null | a=x, b=true, c=1.0, d=-2, e=, f=six"},
        // A secret's cipher is hidden and does not end the list: five values, the
        // mark, then one more value reach the stop.
        {R"({"namespace":"g","id":"s","type":"typed","typeId":"secret","values":{"a":1,"b":2,"c":3,"d":4,"e":5,"cipher":"pw","f":6,"g":7}})",
         std::nullopt, std::nullopt, "g::s | secret | 0,0 null×null | a=1, b=2, c=3, d=4, e=5, cipher=•••, f=6"},
        // The kind decides, so a shape of type "secret" is hidden too; a null cipher is skipped.
        {R"({"namespace":"g","id":"h","type":"secret","values":{"cipher":42}})", std::nullopt, std::nullopt,
         "g::h | secret | 0,0 null×null | cipher=•••"},
        {R"({"namespace":"g","id":"h","type":"typed","typeId":"secret","values":{"cipher":null,"login":"x"}})",
         std::nullopt, std::nullopt, "g::h | secret | 0,0 null×null | login=x"},
        // A card of another type shows its cipher like any value.
        {R"({"namespace":"g","id":"n","type":"typed","typeId":"note","values":{"cipher":"open"}})", std::nullopt,
         std::nullopt, "g::n | note | 0,0 null×null | cipher=open"},
        // A secret's plain value and an access card's password are hidden the same way.
        {R"({"namespace":"g","id":"s","type":"typed","typeId":"secret","values":{"name":"db","plain":"pw"}})",
         std::nullopt, std::nullopt, "g::s | secret | 0,0 null×null | name=db, plain=•••"},
        {R"({"namespace":"g","id":"a","type":"typed","typeId":"access","values":{"login":"me","password":"pw"}})",
         std::nullopt, std::nullopt, "g::a | access | 0,0 null×null | login=me, password=•••"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nodeLine(record(c.record), c.parentKey, c.parentOrigin), c.line) << c.record;
}

TEST(NodeLine, RoundsWorldCoordinatesToTenthsHalfAwayFromZero) {
    struct Case {
        std::string x;
        double parentX;
        std::string shown;
    };
    const std::vector<Case> cases{
        {"0.05", 0, "0.1"},   {"-0.05", 0, "-0.1"}, {"2.34", 0, "2.3"},     {"120.0", 0, "120"},
        {"0.25", 0, "0.3"},   {"-0.25", 0, "-0.3"}, {"-0.04", 0, "0"},      {"12.96", 0, "13"},
        {"0.1", 0.2, "0.3"},  {"-7", 0, "-7"},      {"1e17", 0, "100000000000000000"},
        {"1e22", 0, "10000000000000000000000"},
        {"9007199254740993", 0, "9007199254740992"},
    };
    for (const auto& c : cases) {
        const std::string line = nodeLine(record(R"({"namespace":"g","id":"a","type":"rect","x":)" + c.x + "}"),
                                          "g::p", Point{c.parentX, 0});
        EXPECT_EQ(line, "g::a | rect | " + c.shown + ",0 null×null ⊂ g::p") << c.x;
    }
    // Near the top of the double range, multiplying by ten would overflow to
    // infinity; such values are whole anyway and are written with all digits.
    const std::string huge = nodeLine(record(R"({"namespace":"g","id":"a","x":1.5e308})"), std::nullopt, std::nullopt);
    const std::string prefix = "g::a | null | 1500000000000000";
    EXPECT_TRUE(huge.starts_with(prefix)) << huge;
    EXPECT_EQ(huge.find(','), prefix.size() - 16 + 309) << huge;  // all 309 digits
    EXPECT_TRUE(huge.ends_with(",0 null×null")) << huge;
}

TEST(NodeLine, CutsLongValuesAtSixtyUtf16Units) {
    const std::string emoji = "😀";  // one code point, two UTF-16 units, four bytes
    struct Case {
        std::string value;
        std::string shown;
    };
    const std::vector<Case> cases{
        {repeated("a", 60), repeated("a", 60)},
        {repeated("a", 61), repeated("a", 60) + "…"},
        {repeated("я", 60), repeated("я", 60)},
        {repeated("я", 61), repeated("я", 60) + "…"},
        {repeated("a", 58) + emoji, repeated("a", 58) + emoji},
        {repeated("a", 58) + emoji + "b", repeated("a", 58) + emoji + "…"},
        // The pair would straddle the limit: it is left out whole, not split.
        {repeated("a", 59) + emoji, repeated("a", 59) + "…"},
        {repeated(emoji, 31), repeated(emoji, 30) + "…"},
        // Line feeds become spaces; the cut counts the text before that.
        {repeated("ab\n", 21), repeated("ab ", 20) + "…"},
        {"line\none", "line one"},
    };
    for (const auto& c : cases) {
        const std::string valueJson = bj::serialize(bj::value(bj::string(c.value)));
        EXPECT_EQ(lineOfValue(valueJson), "g::c | t | 0,0 null×null | v=" + c.shown) << c.value;
    }
}

TEST(EdgeLine, ShowsEndsRoleTargetFieldAndLabel) {
    struct Case {
        std::string record;
        std::string line;
    };
    const std::vector<Case> cases{
        {R"({"id":"e1","start":"g::a","end":"g::b"})", "edge e1: g::a → g::b"},
        {R"({"namespace":"x","id":"e2","start":"g::a","end":"g::b","role":"exec","endField":"in","label":"go"})",
         "edge e2: g::a → g::b [exec] → in «go»"},
        {R"({"id":"e3","start":"g::a","end":"g::b","role":null,"endField":null,"label":null})", "edge e3: g::a → g::b"},
        {R"({"id":"e4","label":""})", "edge e4: null → null"},
        {R"({"id":5,"start":"g::a","end":"g::b","role":"Exec","label":7})", "edge 5: g::a → g::b [Exec] «7»"},
    };
    for (const auto& c : cases) EXPECT_EQ(edgeLine(record(c.record)), c.line) << c.record;
}

TEST(SceneText, CountsLeadAndEdgeCountOnlyWithEdges) {
    EXPECT_EQ(sceneText(linesOf({}), linesOf({})), "узлов: 0");
    EXPECT_EQ(sceneText(linesOf({"n1", "n2"}), linesOf({})), "узлов: 2\nn1\nn2");
    EXPECT_EQ(sceneText(linesOf({"n1"}), linesOf({"e1", "e2"})), "узлов: 1, рёбер: 2\nn1\ne1\ne2");
    EXPECT_EQ(sceneText(linesOf({}), linesOf({"e1"})), "узлов: 0, рёбер: 1\ne1");
}

TEST(SceneText, PiecesJoinToTheText) {
    const std::pair<SceneLines, SceneLines> cases[] = {{linesOf({}), linesOf({})},
                                                       {linesOf({"n1"}), linesOf({"e1", "e2"})}};
    for (const auto& [nodes, edges] : cases) {
        std::string joined;
        for (const std::string& piece : scenePieces(nodes, edges)) joined += piece;
        EXPECT_EQ(joined, sceneText(nodes, edges));
    }
}
