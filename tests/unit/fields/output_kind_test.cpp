/*
 * Checks how the kind of a node's output is worked out. The operator alone decides between bool
 * and double; the effective kind picks a rule by the type's "compute" entry and may read the
 * node's values or the declared fields; the kind of a single field builds on that result and falls
 * back to its own declaration.
 */
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/fields/output_kind.hpp"

#include <gtest/gtest.h>

namespace qj = quorvel::json;
namespace qt = quorvel::types;
namespace qf = quorvel::fields;
namespace bj = boost::json;

TEST(OperatorOutputKind, ComparisonsAndLogicGiveBool) {
    for (std::string_view op : {"==", "!=", "<", ">", "<=", ">=", "&&", "||", "!"}) {
        EXPECT_EQ(qf::operatorOutputKind(op), "bool") << op;
    }
    // Whatever is not a listed comparison or logic operator counts as arithmetic, even an unknown
    // or empty one.
    for (std::string_view op : {"+", "-", "*", "/", "%", "===", ""}) EXPECT_EQ(qf::operatorOutputKind(op), "double") << op;
}

TEST(EffectiveOutputKind, FollowsTheComputation) {
    struct Case {
        std::string_view type;
        std::string_view values;
        // Empty means that type and values do not settle the kind, which differs from the "string"
        // given when nothing is declared.
        std::optional<std::string> kind;
    };
    const Case cases[] = {
        {R"({"compute": "operator"})", "{}", "double"},
        {R"({"compute": "operator"})", R"({"op": "<="})", "bool"},
        {R"({"compute": "json-parse"})", "{}", "object"},
        {R"({"compute": "json-path"})", "{}", std::nullopt},
        {R"({"compute": "fn-output"})", "{}", std::nullopt},
        {R"({"compute": "map-select"})", "{}", "array"},
        {R"({"compute": "length"})", "{}", "int"},
        {R"({"compute": "predicate"})", "{}", "bool"},
        {R"({"compute": "aggregate", "fields": [{"id": "value", "kind": "double"}]})", "{}", "double"},
        {R"({"compute": "action", "outputField": "result", "fields": [{"id": "value", "kind": "int"},)"
         R"( {"id": "result", "kind": "object"}]})",
         "{}", "object"},
        {R"({"fields": [{"id": "value"}]})", "{}", "string"},
        {R"({})", "{}", "string"},
    };
    for (const Case& c : cases) {
        bj::object type = qj::parseJson(c.type).as_object();
        EXPECT_EQ(qf::effectiveOutputKind(qt::NodeType(type), qj::parseJson(c.values).as_object()), c.kind) << c.type;
    }
}

TEST(FieldValueKind, OutputFieldsOfComputedTypesTakeTheEffectiveKind) {
    bj::object type = qj::parseJson(R"({"compute": "operator", "fields": [{"id": "a", "kind": "int"},
        {"id": "value", "kind": "string"}]})").as_object();
    bj::object pathType = qj::parseJson(R"({"compute": "json-path", "fields": [{"id": "value", "kind": "text"}]})").as_object();
    const qt::NodeType op(type);
    const qt::NodeType path(pathType);
    const bj::object values{{"op", "=="}};
    // The field is declared as string, but it is the output and "==" gives bool, so the computed
    // kind wins; "a" is only an input and keeps int.
    EXPECT_EQ(qf::fieldValueKind(&op, values, *op.field("value")), "bool");
    EXPECT_EQ(qf::fieldValueKind(&op, values, *op.field("a")), "int");
    // A json-path has no effective kind, so the declared one stands.
    EXPECT_EQ(qf::fieldValueKind(&path, values, *path.field("value")), "text");
    EXPECT_EQ(qf::fieldValueKind(nullptr, values, *op.field("value")), "string");
}
