/*
 * Checks the small edits that migrations make to type documents: adding or updating a field,
 * setting or removing a key, and completing execPorts. The functions change the JSON they are
 * given in place. Results are compared as text, so the tests also fix the order of keys and list
 * elements.
 */
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_core/types/migration_steps.hpp"
#include "quorvel_core/types/type_doc_error.hpp"

#include <gtest/gtest.h>

namespace qj = quorvel::json;
namespace qd = quorvel::types::detail;
namespace bj = boost::json;

namespace {

// The position only matters when the field is new; a field that already exists is updated where it
// stands.
std::string ensured(std::string_view fields, std::string_view definition, std::optional<std::size_t> at) {
    bj::array list = qj::parseJson(fields).as_array();
    qd::ensureField(list, qj::parseJson(definition).as_object(), at);
    return qj::toJson(list);
}

}  // namespace

TEST(EnsureField, InsertsACopyAtABoundedPosition) {
    struct Case {
        std::optional<std::size_t> at;
        std::string_view after;
    };
    // Position 2 equals the list's length and appends. A larger one such as 99 is cut back to the
    // end, as if no position were given.
    const Case cases[] = {
        {std::nullopt, R"([{"id":"a"},{"id":"b"},{"id":"n","defaultValue":1}])"},
        {0, R"([{"id":"n","defaultValue":1},{"id":"a"},{"id":"b"}])"},
        {1, R"([{"id":"a"},{"id":"n","defaultValue":1},{"id":"b"}])"},
        {2, R"([{"id":"a"},{"id":"b"},{"id":"n","defaultValue":1}])"},
        {99, R"([{"id":"a"},{"id":"b"},{"id":"n","defaultValue":1}])"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ensured(R"([{"id": "a"}, {"id": "b"}])", R"({"id": "n", "defaultValue": 1})", c.at), c.after)
            << (c.at ? std::to_string(*c.at) : "append");
    }
    // A definition without a default still produces the key, with null as its value.
    EXPECT_EQ(ensured("[]", R"({"id": "n", "name": "N"})", std::nullopt), R"([{"id":"n","name":"N","defaultValue":null}])");
}

TEST(EnsureField, UpdatesTheFirstFieldWithTheIdInItsPlace) {
    struct Case {
        std::string_view field;
        std::string_view definition;
        std::string_view after;
    };
    // Keys already present keep their place and new ones go to the end. In the first case config,
    // acceptsAny and options vanish because the definition lacks them, while secret, which the
    // definition does not mention either, survives. In the third an existing default of 0 counts
    // as set and is not replaced by 5.
    const Case cases[] = {
        // name and kind from the definition; flags it lacks are removed; other keys stay.
        {R"({"id": "n", "name": "old", "kind": "text", "config": true, "acceptsAny": true, "options": [1], "secret": true})",
         R"({"id": "n", "name": "new", "kind": "string"})",
         R"({"id":"n","name":"new","kind":"string","secret":true,"defaultValue":null})"},
        {R"({"id": "n", "config": false})", R"({"id": "n", "name": "N", "kind": "int", "config": true, "options": ["a"]})",
         R"({"id":"n","config":true,"name":"N","kind":"int","options":["a"],"defaultValue":null})"},
        // An own default is kept; a missing or null one is filled in.
        {R"({"id": "n", "defaultValue": 0})", R"({"id": "n", "name": "N", "kind": "int", "defaultValue": 5})",
         R"({"id":"n","defaultValue":0,"name":"N","kind":"int"})"},
        {R"({"id": "n", "defaultValue": null})", R"({"id": "n", "name": "N", "kind": "int", "defaultValue": 5})",
         R"({"id":"n","defaultValue":5,"name":"N","kind":"int"})"},
    };
    for (const Case& c : cases) {
        // The position 0 passed below would put a new field in front, so finding "n" still second
        // shows that it was updated, not inserted. The later field with the same id must stay
        // untouched.
        const std::string fields = R"([{"id": "a"}, )" + std::string(c.field) + R"(, {"id": "n", "name": "second"}])";
        EXPECT_EQ(ensured(fields, c.definition, 0), R"([{"id":"a"},)" + std::string(c.after) + R"(,{"id":"n","name":"second"}])")
            << c.field;
    }
}

TEST(EnsureField, FieldsThatAreNotObjectsFail) {
    // The id "n" is not in the list, so the search goes past "a" and reaches the 5.
    EXPECT_THROW(ensured(R"([{"id": "a"}, 5])", R"({"id": "n"})", std::nullopt), quorvel::types::TypeDocError);
}

TEST(SetOrRemove, NullRemovesTheKey) {
    bj::object object{{"a", 1}, {"b", 2}};
    qd::setOrRemove(object, "a", nullptr);
    qd::setOrRemove(object, "c", 3);
    // Removing a key that does not exist leaves the object as it was.
    qd::setOrRemove(object, "missing", nullptr);
    EXPECT_EQ(qj::toJson(object), R"({"b":2,"c":3})");
}

TEST(MergeExecPorts, KeepsTheCurrentEntriesAndSetsTheInput) {
    bj::object document = qj::parseJson(R"({"execPorts": {"output": [1], "input": false, "x": 1}})").as_object();
    // Without a second argument the current output stays as it is, and input becomes true even
    // where it was false.
    qd::mergeExecPorts(document);
    EXPECT_EQ(qj::toJson(document), R"({"execPorts":{"output":[1],"input":true,"x":1}})");
    const bj::value output = true;
    // Given a pointer to a value, the call replaces output but keeps its place among the keys.
    qd::mergeExecPorts(document, &output);
    EXPECT_EQ(qj::toJson(document), R"({"execPorts":{"output":true,"input":true,"x":1}})");

    // With no execPorts at all the object is created, input first.
    bj::object bare;
    qd::ensureExecOutput(bare);
    EXPECT_EQ(qj::toJson(bare), R"({"execPorts":{"input":true,"output":true}})");
}
