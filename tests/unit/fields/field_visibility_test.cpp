/*
 * Pins down which fields a card shows for its type and current values. All tests but the last hand
 * tables of cases to a shared fixture, which builds a type and a field from JSON and asks
 * isFieldHidden about one id at a time, passing along the kinds registered by plugins. The last
 * test checks hidesFields, the shortcut that spares callers that question, and holds it against
 * the seed types.
 */
#include "quorvel_core/fields/field_visibility.hpp"
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/types/catalog/seed_types.hpp"

#include <gtest/gtest.h>

namespace qj = quorvel::json;
namespace qt = quorvel::types;
namespace qf = quorvel::fields;
namespace bj = boost::json;

namespace {

// An id in neither list is not checked, so a case says nothing about it.
struct Case {
    std::string_view type;    // the type document
    std::string_view values;  // the card's values
    std::vector<std::string_view> shown;
    std::vector<std::string_view> hidden;
};

class FieldVisibility : public ::testing::Test {
protected:
    // Reads plugins_ as it stands at the call, so a test that needs plugin kinds must register
    // them first.
    void expectCases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            bj::object type = qj::parseJson(c.type).as_object();
            const bj::object values = qj::parseJson(c.values).as_object();
            // The flag is the answer isFieldHidden must give for the ids beside it.
            for (const auto& [ids, hidden] : {std::pair{c.shown, false}, std::pair{c.hidden, true}}) {
                for (std::string_view id : ids) {
                    // The field has nothing but an id, and the type document does not list it, so
                    // the answer rests on the id, the type and the values alone.
                    bj::object field{{"id", id}};
                    EXPECT_EQ(qf::isFieldHidden(qt::NodeType(type), values, qt::FieldDef(field), plugins_), hidden)
                        << c.type << " " << c.values << " field " << id;
                }
            }
        }
    }

    // GoogleTest builds a new fixture for each test, so kinds registered in one do not reach the
    // next; it starts without any added here.
    qt::PluginKinds plugins_;
};

}  // namespace

// The compute value picks the rule, not the id: "my-op" is treated as an operator too. The unary
// "!" drops b, while a missing op keeps both operands. For filter-list and predicate it is match
// that goes, with exists and falsy, which compare against nothing.
TEST_F(FieldVisibility, OperatorsAndComparisonsHideUnusedOperands) {
    expectCases({
        {R"({"id": "operator", "compute": "operator"})", R"({"op": "!"})", {"a", "match"}, {"b"}},
        {R"({"id": "operator", "compute": "operator"})", "{}", {"a", "b"}, {}},
        {R"({"id": "my-op", "compute": "operator"})", R"({"op": "+"})", {"b"}, {}},
        {R"({"id": "filter-list", "compute": "filter-list"})", R"({"op": "exists"})", {"b"}, {"match"}},
        {R"({"id": "p", "compute": "predicate"})", R"({"op": "falsy"})", {}, {"match"}},
        {R"({"id": "p", "compute": "predicate"})", R"({"op": "=="})", {"match"}, {}},
        // The compute rules come first, even on a data source.
        {R"({"id": "data-source", "compute": "operator"})", R"({"op": "!", "kind": "json"})", {"path"}, {"b"}},
    });
}

// A missing lang counts as dart. The imports row stays for python as well, so it is not one of the
// Dart rows.
TEST_F(FieldVisibility, SourceFilesShowTheDartRowsForDartOnly) {
    expectCases({
        {R"({"id": "code-file"})", R"({"lang": "dart"})", {"library", "partOf", "parts", "imports"}, {}},
        {R"({"id": "code-file"})", "{}", {"library", "partOf", "parts"}, {}},
        {R"({"id": "code-file"})", R"({"lang": "python"})", {"path", "lang", "lines", "imports", "source"}, {"library", "partOf", "parts"}},
    });
}

// Being queried and having a connection are separate: mysql shows both fields, sql shows the query
// with a path instead. A missing kind still shows path, and ids without a rule, such as "other",
// stay visible.
TEST_F(FieldVisibility, DataSourcesShowTheFieldsOfTheirKind) {
    expectCases({
        {R"({"id": "data-source"})", R"({"kind": "json"})", {"path", "other"}, {"query", "connection", "params", "format", "spec", "method"}},
        {R"({"id": "data-source"})", R"({"kind": "mysql"})", {"query", "connection", "params"}, {"path", "format"}},
        {R"({"id": "data-source"})", R"({"kind": "sql"})", {"query", "params", "path"}, {"connection"}},
        {R"({"id": "data-source"})", R"({"kind": "asset"})", {"format", "path"}, {"query"}},
        {R"({"id": "data-source"})", R"({"kind": "dyx-api"})", {"spec", "method", "params", "other"},
         {"path", "connection", "query", "format"}},
        {R"({"id": "data-source"})", "{}", {"path"}, {"params", "query", "connection", "format"}},
    });
}

// Once registered, mongo behaves like a built-in queried kind and loses path. Its own collection
// field must stay hidden for other kinds, here json.
TEST_F(FieldVisibility, PluginDataSourceKindsJoinTheRules) {
    plugins_.dataSourceQueryKinds.insert("mongo");
    plugins_.dataSourceConnectionKinds.insert("mongo");
    plugins_.sourceKindFields.push_back({"mongo", {bj::object{{"id", "collection"}}}});
    expectCases({
        {R"({"id": "data-source"})", R"({"kind": "mongo"})", {"params", "query", "connection", "collection"}, {"path"}},
        {R"({"id": "data-source"})", R"({"kind": "json"})", {"path"}, {"collection"}},
    });
}

// Repeated names share one field: :id, :name, :id needs only p1 and p2, so p3 to p8 are hidden,
// while p0 and p9 are not parameter fields and stay. A function name replaces the query and brings
// in defaults, yet p1 still follows the query text. A blank fn counts as none.
TEST_F(FieldVisibility, SqlQueriesShowOneFieldPerParameter) {
    expectCases({
        {R"({"id": "sql-query"})", R"({"query": "select :id, :name, :id"})", {"p1", "p2", "query", "p9", "p0"},
         {"p3", "p4", "p5", "p6", "p7", "p8", "defaults"}},
        {R"({"id": "sql-query"})", R"({"query": "select :a", "fn": "  get_user "})", {"defaults", "p1", "other"},
         {"query", "path", "connection", "p2"}},
        {R"({"id": "sql-query"})", R"({"fn": "   "})", {"query", "path"}, {"p1", "defaults"}},
        {R"({"id": "sql-query"})", R"({"query": "{a:bad}"})", {"query"}, {"p1"}},
    });
}

// Without a trigger value both dependent fields are hidden, but trigger itself stays so that one
// can be chosen.
TEST_F(FieldVisibility, ExecStartShowsTheFieldsOfItsTrigger) {
    expectCases({
        {R"({"id": "exec-start"})", "{}", {"trigger"}, {"every", "hook"}},
        {R"({"id": "exec-start"})", R"({"trigger": "schedule"})", {"every"}, {"hook"}},
        {R"({"id": "exec-start"})", R"({"trigger": "webhook"})", {"hook"}, {"every"}},
    });
}

// For sql-exec a filled fn swaps query, connection and path for the function's fields, and a blank
// one swaps them back. The two dyx-api kinds differ in case against params: each shows the one the
// other hides.
TEST_F(FieldVisibility, ActionsShowTheFieldsOfTheirKind) {
    const std::string_view action = R"({"id": "action"})";
    expectCases({
        {action, "{}", {"path", "data", "name", "kind"},
         {"fn", "params", "query", "connection", "expression", "command", "node", "case", "secrets", "spec"}},
        {action, R"({"kind": "sql-exec", "fn": "f"})", {"fn", "defaults", "confirm", "params"},
         {"query", "connection", "path", "data"}},
        {action, R"({"kind": "sql-exec", "fn": " "})", {"query", "connection", "path", "fn"}, {"data"}},
        {action, R"({"kind": "dyx-api-cases"})", {"name", "kind", "spec", "case", "target", "timeout", "data", "secrets",
                                                  "result", "ok", "error"},
         {"path", "params", "method"}},
        {action, R"({"kind": "dyx-api-call"})", {"params", "spec", "method", "target", "timeout", "auth", "other"},
         {"path", "connection", "query", "data", "expression", "case"}},
        // The first rule that decides wins: the dice-roll rule shows "command"
        // before the command rule could hide it, which it does for job-start.
        {action, R"({"kind": "dice-roll"})", {"expression", "data", "command"}, {"path", "connection", "query"}},
        {action, R"({"kind": "agent-exec"})", {"command", "connection"}, {"path", "query", "data", "expression", "node"}},
        {action, R"({"kind": "job-start"})", {"node", "other"}, {"command", "path", "connection", "query", "data", "expression"}},
        {action, R"({"kind": "project-generate"})", {"node"}, {"command", "data"}},
        // Not an action: every field is shown.
        {R"({"id": "note"})", R"({"kind": "sql-exec"})", {"case", "secrets", "query"}, {}},
    });
}

// A plugin kind without further rules still gets path and no query, like the built-in write-file;
// only the registered field sets them apart.
TEST_F(FieldVisibility, PluginActionFieldsShowForTheirOwners) {
    plugins_.actionKindFields.push_back({"send-mail", {bj::object{{"id", "to"}}}});
    expectCases({
        {R"({"id": "action"})", R"({"kind": "send-mail"})", {"to", "path"}, {"query"}},
        {R"({"id": "action"})", R"({"kind": "write-file"})", {"path"}, {"to"}},
    });
}

// A type that hidesFields clears never hides a field, whatever the values:
// callers skip asking for such types.
TEST_F(FieldVisibility, OnlyTypesWithRulesMayHideFields) {
    // A null compute counts as none. True means only that the type must be asked about, not that
    // some field is hidden.
    const std::vector<std::pair<std::string_view, bool>> types = {
        {R"({"id": "note"})", false},          {R"({"id": "x", "compute": null})", false},
        {R"({"id": "x", "compute": "sum"})", true}, {R"({"id": "data-source"})", true},
        {R"({"id": "sql-query"})", true},      {R"({"id": "exec-start"})", true},
        {R"({"id": "action"})", true},         {R"({"id": "code-file"})", true},
    };
    for (const auto& [text, hides] : types) {
        bj::object type = qj::parseJson(text).as_object();
        EXPECT_EQ(qf::hidesFields(qt::NodeType(type)), hides) << text;
    }

    // Each set fills keys read by different rules at once, so a type cleared by mistake has
    // several chances to hide a field.
    const std::vector<std::string_view> valueSets = {
        "{}", R"({"kind": "sql", "op": "!", "trigger": "schedule", "lang": "python", "fn": "f"})",
        R"({"kind": "dyx-api", "op": "exists", "trigger": "webhook"})", R"({"kind": "dyx-api-cases"})"};
    bj::array seeds = qt::seedTypes();
    for (bj::value& seed : seeds) {
        const qt::NodeType type(seed.as_object());
        // Types with rules may hide fields, so only the cleared ones have a promise to keep here.
        if (qf::hidesFields(type)) continue;
        for (const qt::FieldDef& field : type.fields()) {
            for (std::string_view values : valueSets) {
                EXPECT_FALSE(qf::isFieldHidden(type, qj::parseJson(values).as_object(), field, plugins_))
                    << type.id() << " field " << field.id() << " " << values;
            }
        }
    }
}
