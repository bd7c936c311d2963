/*
 * Takes each entry of the shape kind table through a round trip: a one-shape bundle is loaded, the
 * node must report the same kind and record name, and its drawing is reduced to a list of element
 * names. That list is compared with a table kept here, so a new kind needs an entry in the outline
 * table as well. The comparison covers which elements are drawn and in what order, not their
 * coordinates.
 */
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/picture/shape_picture.hpp"
#include "quorvel_core/scene/model/record_kind.hpp"
#include "quorvel_core/scene/model/scene_load.hpp"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

namespace pic = quorvel::picture;
namespace sc = quorvel::scene;

namespace {

// The elements a picture holds, one word each, "+dash" when dashed; the
// document's own <svg> and the labels are left out.
std::string elementsOf(const std::string& svg) {
    std::istringstream lines(svg);
    std::string line;
    std::string elements;
    while (std::getline(lines, line)) {
        // This relies on the document starting each element on a line of its own; a second element
        // on the same line would go uncounted.
        if (line.rfind('<', 0) != 0 || line.rfind("<svg", 0) == 0 || line.rfind("</", 0) == 0) continue;
        if (line.rfind("<text", 0) == 0) continue;
        if (!elements.empty()) elements += ' ';
        // For "<rect x=..." the space is at 5, so four characters from position 1 give "rect".
        elements += line.substr(1, line.find(' ') - 1);
        if (line.find("stroke-dasharray") != std::string::npos) elements += "+dash";
    }
    return elements;
}

// Every shape kind walks from its record type through loading and naming to
// its outline: a kind missing from any of the three fails here by name.
TEST(ShapeKinds, EachKindLoadsNamesItselfAndDrawsItsOutline) {
    const std::map<std::string, std::string, std::less<>> outlines = {
        {"rect", "rect"},           {"oval", "ellipse"},          {"parallelogram", "polygon"},
        {"rhombus", "polygon"},     {"comment", "polygon"},       {"cylinder", "rect ellipse ellipse"},
        {"hexagon", "polygon"},     {"document", "polygon"},      {"arrow-shape", "polygon"},
        {"star", "polygon"},        {"callout", "polygon"},       {"brace", "polyline"},
        {"triangle", "polygon"},    {"capsule", "rect"},          {"multidoc", "polygon polygon"},
        {"manual-input", "polygon"}, {"glyph", "rect+dash"},      {"draw", "polyline"},
        {"svg", "rect+dash"},
    };
    for (const sc::ShapeKindName& entry : sc::kShapeKinds) {
        const std::string name(entry.name);
        SCOPED_TRACE(name);
        boost::json::object bundle = quorvel::json::parseJson(
            R"({"tree": [{"id": "s", "type": ")" + name + R"(", "width": 40, "height": 20}]})").as_object();
        const auto scene = sc::Scene::create();
        sc::fromJson(*scene, bundle, std::make_shared<quorvel::types::TypeRegistry>());
        // The record names no namespace, so its key is formed with "global". The cast gives null
        // both for a missing node and for one of another class.
        const auto shape = std::dynamic_pointer_cast<sc::ShapeNode>(scene->findByKey("global::s"));
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->kind(), entry.kind);
        EXPECT_EQ(sc::recordKind(*shape), name);
        EXPECT_EQ(sc::shapeKindNamed(name), entry.kind);

        pic::SvgDocument svg({0, 0, 40, 20});
        pic::drawShape(svg, *shape);
        const auto expected = outlines.find(name);
        // This must stop the test, as the next check reads through the iterator.
        ASSERT_NE(expected, outlines.end()) << "no outline expected for " << name;
        EXPECT_EQ(elementsOf(std::move(svg).finish()), expected->second);
    }
    // The loop has found an entry for each kind, so equal sizes mean that the outline table holds
    // no extra name.
    EXPECT_EQ(outlines.size(), sc::kShapeKinds.size()) << "an expected outline names no shape kind";
}

}  // namespace
