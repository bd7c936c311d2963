/*
 * Checks the texts a card shows: the value of one field, its icon, and the one-line label of a
 * collapsed card. Each case builds a card from a type id and a JSON text of values, then passes
 * the card and its resolved type to the text functions. The truthiness rules tested first also
 * explain the later results for bool fields, where the stored value need not be a bool.
 */
#include "card_fixture.hpp"

#include "quorvel_core/scene/layout/card_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace quorvel::scene::testing {

namespace {

// The gaps matter: flag has no name, so its id must stand in, and bare has neither a name nor
// fields, which leaves its label nothing to fall back on.
constexpr std::string_view kTypes = R"([
  {"id": "mixed", "name": "Mixed", "fields": [
    {"id": "ico", "kind": "icon"}, {"id": "ico2", "kind": "icon"}, {"id": "s"}, {"id": "on", "name": "On", "kind": "bool"},
    {"id": "flag", "kind": "bool"}, {"id": "p", "panel": true}, {"id": "cap", "kind": "label"},
    {"id": "slot", "kind": "subnodes"}]},
  {"id": "cmp", "compute": "operator", "fields": [{"id": "a"}, {"id": "b"}, {"id": "value"}]},
  {"id": "bare", "fields": []}
])";

class CardTextTest : public CardFixture {
protected:
    void SetUp() override { types(kTypes); }

    std::string valueText(const std::string& typeId, std::string_view values, const std::string& fieldId) {
        auto node = card(typeId, values);
        // Both the type and the field are dereferenced unchecked, so callers must pass ids that
        // kTypes declares.
        const types::NodeType type = *node->nodeType();
        return layout::displayValue(*node, type, *type.field(fieldId));
    }

    std::string label(const std::string& typeId, std::string_view values, std::optional<std::string> name = {}) {
        auto node = card(typeId, values, {.name = std::move(name)});
        return layout::collapsedLabel(*node, *node->nodeType());
    }
};

}  // namespace

TEST(CardTruthiness, FollowsTheValueNotItsType) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        boost::json::value value;
        bool truthy;
    };
    // The rules match JavaScript: NaN and the empty string are false, while "0" and empty arrays
    // or objects are true.
    const std::vector<Case> cases = {
        {nullptr, false},   {false, false},          {true, true},           {0, false},
        {0.0, false},       {nan, false},            {-1, true},             {0.5, true},
        {"", false},        {"0", true},             {boost::json::array(), true},
        {boost::json::object(), true},
    };
    // A null pointer stands for an absent value, unlike the JSON null in the table; both are
    // false.
    EXPECT_FALSE(layout::isTruthy(nullptr));
    for (const Case& c : cases) EXPECT_EQ(layout::isTruthy(&c.value), c.truthy) << boost::json::value(c.value);
}

TEST_F(CardTextTest, DisplayValueByKind) {
    const std::string hundred(100, 'x');
    struct Case {
        std::string typeId;
        std::string values;
        std::string field;
        std::string text;
    };
    // The string "false" gives a tick because it is not empty. Absent, null and empty text share
    // the dash, but an absent bool gives a cross. The 100-character text is cut to 77 plus three
    // dots, 80 in all.
    const std::vector<Case> cases = {
        {"mixed", R"({"on": 1})", "on", "✓"},
        {"mixed", "{}", "on", "✗"},
        {"mixed", R"({"on": "false"})", "on", "✓"},
        {"mixed", "{}", "s", "—"},
        {"mixed", R"({"s": ""})", "s", "—"},
        {"mixed", R"({"s": null})", "s", "—"},
        {"mixed", R"({"s": 3.0})", "s", "3"},
        {"mixed", R"({"s": [1, "a"]})", "s", R"([1,"a"])"},
        {"mixed", R"({"s": ")" + hundred + R"("})", "s", std::string(77, 'x') + "..."},
        // A comparison's result reads as a bool, whatever the field's own kind.
        {"cmp", R"({"op": "==", "value": true})", "value", "✓"},
        {"cmp", R"({"op": "+", "value": true})", "value", "true"},
    };
    for (const Case& c : cases) EXPECT_EQ(valueText(c.typeId, c.values, c.field), c.text) << c.values;
}

TEST_F(CardTextTest, DisplayValueOfNonFiniteNumbers) {
    // JSON text cannot express NaN or infinity, so the test writes these numbers straight into the
    // node's values.
    auto node = card("mixed");
    const types::NodeType type = *node->nodeType();
    (*node->values)["s"] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(layout::displayValue(*node, type, *type.field("s")), "NaN");
    (*node->values)["s"] = -std::numeric_limits<double>::infinity();
    EXPECT_EQ(layout::displayValue(*node, type, *type.field("s")), "-Infinity");
}

TEST_F(CardTextTest, IconIsTheFirstNonBlankIconText) {
    struct Case {
        std::string values;
        std::optional<std::string> icon;
    };
    // Blank text and the number 5 are both passed over in favour of the second field, and spaces
    // around the chosen icon are trimmed.
    const std::vector<Case> cases = {
        {"{}", std::nullopt},
        {R"({"ico": "  ", "ico2": " ⚙ "})", "⚙"},
        {R"({"ico": 5, "ico2": "★"})", "★"},
        {R"({"ico": "a", "ico2": "b"})", "a"},
    };
    for (const Case& c : cases) {
        auto node = card("mixed", c.values);
        EXPECT_EQ(layout::cardIcon(*node, *node->nodeType()), c.icon) << c.values;
    }
}

TEST_F(CardTextTest, CollapsedLabelJoinsIconValuesAndSetFlags) {
    const std::string fifty(50, 'y');
    // Parts are joined by two spaces. A set flag adds its name, or its id if it has none; the
    // panel field p is left out.
    EXPECT_EQ(label("mixed", R"({"ico": "⚙", "s": "abc", "on": true, "flag": true, "p": "panel"})"), "⚙  abc  On  flag");
    // An icon given as an asset reference adds no text, and neither does a flag that is off.
    EXPECT_EQ(label("mixed", R"({"ico": "asset:logo.png", "s": "abc", "on": false})"), "abc");
    // Cut at 36 characters: 33 of the text plus three dots.
    EXPECT_EQ(label("mixed", R"({"s": ")" + fifty + R"("})"), std::string(33, 'y') + "...");
    // With no parts to join, the label falls back to the card's name, then to the type's name if
    // that is empty, then to nothing.
    EXPECT_EQ(label("mixed", "{}", "Card"), "Card");
    EXPECT_EQ(label("mixed", "{}", ""), "Mixed");
    EXPECT_EQ(label("bare", "{}"), "");
    // The second operand of a unary operator is hidden, so it is not in the label.
    EXPECT_EQ(label("cmp", R"({"op": "!", "a": 1, "b": 2})"), "1");
}

}  // namespace quorvel::scene::testing
