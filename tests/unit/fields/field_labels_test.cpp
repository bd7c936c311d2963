/*
 * Checks the text that labels a field: first the plain fallback within the field itself, then the
 * label that also depends on the card's type and its current query.
 */
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/fields/field_labels.hpp"

#include <gtest/gtest.h>

namespace qj = quorvel::json;
namespace qt = quorvel::types;
namespace qf = quorvel::fields;
namespace bj = boost::json;

// A null name counts as missing and falls through to the id; a field with neither gets an empty
// label.
TEST(FieldLabel, NameThenIdThenNothing) {
    struct Case {
        std::string_view field;
        std::string_view label;
    };
    const Case cases[] = {
        {R"({"id": "x", "name": "Икс"})", "Икс"},
        {R"({"id": "x"})", "x"},
        {R"({"id": "x", "name": null})", "x"},
        {R"({})", ""},
    };
    for (const Case& c : cases) {
        bj::object field = qj::parseJson(c.field).as_object();
        EXPECT_EQ(qf::fieldLabel(qt::FieldDef(field)), c.label) << c.field;
    }
}

TEST(FieldLabelFor, SqlParameterFieldsAreNamedAfterTheQuery) {
    struct Case {
        std::string_view typeId;
        std::string_view fieldId;
        std::string_view query;
        std::string_view label;
    };
    const std::string_view query = "select {tbl:ident}, {expr:raw} from x where id = :id";
    // The number in p1 to p3 is the parameter's position in the query, counting brace and colon
    // forms together, so p3 is :id. When p4 finds no fourth parameter, the kind is unknown as in
    // {a:foo}, or the field or type is not a parameter one, the field keeps its own name.
    const Case cases[] = {
        {"sql-query", "p1", query, "tbl · ident"},
        {"sql-query", "p2", query, "expr · raw ⚠"},
        {"sql-query", "p3", query, "id"},
        {"sql-query", "p4", query, "fourth"},
        {"sql-query", "query", query, "fourth"},
        {"sql-query", "p1", "select {a:foo}", "fourth"},
        {"other", "p1", query, "fourth"},
    };
    for (const Case& c : cases) {
        bj::object type{{"id", c.typeId}};
        bj::object field{{"id", c.fieldId}, {"name", "fourth"}};
        const bj::object values{{"query", c.query}};
        EXPECT_EQ(qf::fieldLabelFor(qt::NodeType(type), qt::FieldDef(field), values), c.label)
            << c.typeId << " " << c.fieldId << " " << c.query;
    }
}
