/*
 * Checks NodeType and FieldDef, which read a type document on demand instead of copying it. Edits
 * to the JSON are therefore visible through existing views, and edits through a view reach the
 * JSON. Missing and null keys read as defaults, while a value of the wrong JSON type raises
 * TypeDocError when it is read. Since the views depend on the document, each test keeps it in a
 * named object for as long as they are used.
 */
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/types/node_type.hpp"
#include "quorvel_core/types/type_doc_error.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace qj = quorvel::json;
namespace qt = quorvel::types;
namespace bj = boost::json;

namespace {

bj::object doc(std::string_view text) { return qj::parseJson(text).as_object(); }

}  // namespace

TEST(NodeType, ReadsKeysWithTheirDefaults) {
    bj::object bare = doc("{}");
    const qt::NodeType empty(bare);
    EXPECT_EQ(empty.id(), "");
    EXPECT_EQ(empty.name(), std::nullopt);
    EXPECT_EQ(empty.extendsId(), std::nullopt);
    EXPECT_EQ(empty.execPorts(), nullptr);
    EXPECT_EQ(empty.compute(), std::nullopt);
    // The output field falls back to "value", whereas most other missing texts read as nullopt or
    // an empty string.
    EXPECT_EQ(qt::outputFieldOf(empty), "value");
    EXPECT_FALSE(qt::isComputed(empty));
    EXPECT_TRUE(empty.fields().empty());

    bj::object full = doc(R"({"id": "sum", "name": "Sum", "extends": "base", "compute": "operator",
        "outputField": "total", "execPorts": {"input": true}, "fields": [{"id": "a"}, {"id": "b"}]})");
    const qt::NodeType type(full);
    EXPECT_EQ(type.id(), "sum");
    EXPECT_EQ(type.name(), "Sum");
    EXPECT_EQ(type.extendsId(), "base");
    EXPECT_EQ(type.compute(), "operator");
    EXPECT_EQ(qt::outputFieldOf(type), "total");
    EXPECT_TRUE(qt::isComputed(type));
    // The pointer is dereferenced on the next line, so the test must stop here if it is null.
    ASSERT_NE(type.execPorts(), nullptr);
    EXPECT_TRUE(type.execPorts()->contains("input"));
    ASSERT_EQ(type.fields().size(), 2u);
    EXPECT_EQ(type.fields()[1].id(), "b");
}

TEST(NodeType, NullReadsAsAbsent) {
    // Each key is present but null, and the results must equal those of a document without the
    // key.
    bj::object nulls = doc(R"({"id": null, "name": null, "compute": null, "execPorts": null, "fields": null})");
    const qt::NodeType type(nulls);
    EXPECT_EQ(type.id(), "");
    EXPECT_EQ(type.name(), std::nullopt);
    EXPECT_FALSE(qt::isComputed(type));
    EXPECT_EQ(type.execPorts(), nullptr);
    EXPECT_TRUE(type.fields().empty());
}

TEST(NodeType, EditsOfTheDocumentShowAtOnce) {
    bj::object raw = doc(R"({"id": "a", "fields": [{"id": "x"}]})");
    const qt::NodeType type(raw);
    // The field view is taken before the edits, so the new kind below can only come from the
    // document itself.
    const qt::FieldDef field = type.fields()[0];
    raw["id"] = "b";
    raw["fields"].as_array()[0].as_object()["kind"] = "bool";
    EXPECT_EQ(type.id(), "b");
    EXPECT_EQ(field.kind(), "bool");

    // Changes made through a field view land in the document.
    type.field("x")->raw()["name"] = "X";
    // The name was set through raw() on a view returned by value, so it had to go straight into
    // the document.
    EXPECT_EQ(raw["fields"].as_array()[0].as_object()["name"], "X");
}

TEST(NodeType, RawFieldsStoresAnEmptyListWhenAbsent) {
    bj::object raw = doc(R"({"id": "t", "name": "T"})");
    const qt::NodeType type(raw);
    // The type is const, but that covers only the view: rawFields returns the document's own list,
    // creating it first if it is absent.
    type.rawFields().push_back(bj::object{{"id", "added"}});
    EXPECT_EQ(raw.size(), 3u);
    // A newly created list goes after the existing keys id and name, hence index 2.
    EXPECT_EQ(raw.begin()[2].key(), "fields");
    ASSERT_TRUE(type.field("added").has_value());

    // A null `fields` is replaced where it stands.
    bj::object withNull = doc(R"({"fields": null, "id": "t"})");
    // The call is made only for its effect of turning null into an empty list.
    qt::NodeType(withNull).rawFields();
    EXPECT_EQ(withNull.begin()->key(), "fields");
    EXPECT_TRUE(withNull["fields"].is_array());
}

TEST(NodeType, FieldFindsTheFirstWithTheId) {
    bj::object raw = doc(R"({"fields": [{"id": "a", "name": "first"}, {"id": "a", "name": "second"}, {"name": "c"}]})");
    const qt::NodeType type(raw);
    EXPECT_EQ(type.field("a")->name(), "first");
    // The two fields before it have the id "a", so the field without an id is the first match for
    // the empty string.
    EXPECT_EQ(type.field("")->name(), "c");  // a field without id has the id ""
    EXPECT_FALSE(type.field("missing").has_value());
}

TEST(FieldDef, ReadsKeysWithTheirDefaults) {
    bj::object bare = doc("{}");
    const qt::FieldDef empty(bare);
    EXPECT_EQ(empty.id(), "");
    EXPECT_EQ(empty.name(), std::nullopt);
    EXPECT_EQ(empty.kind(), "string");
    EXPECT_EQ(empty.layout(), std::nullopt);
    // layout() reports that the key is missing, while flowLayout() supplies the default "column".
    EXPECT_EQ(empty.flowLayout(), "column");
    EXPECT_FALSE(empty.panelOnly());
    EXPECT_FALSE(empty.expandedOnly());
    EXPECT_FALSE(empty.sparse());
    EXPECT_EQ(empty.defaultValue(), nullptr);

    bj::object full = doc(R"({"id": "kids", "name": "Kids", "kind": "subnodes", "layout": "row", "panel": true,
        "expanded": true, "sparse": true, "defaultValue": [1]})");
    const qt::FieldDef field(full);
    EXPECT_EQ(field.name(), "Kids");
    EXPECT_EQ(field.kind(), "subnodes");
    EXPECT_EQ(field.flowLayout(), "row");
    EXPECT_TRUE(field.panelOnly());
    EXPECT_TRUE(field.expandedOnly());
    EXPECT_TRUE(field.sparse());
    ASSERT_NE(field.defaultValue(), nullptr);
    // The default is returned as any JSON value, here a list, and not converted to the field's
    // kind.
    EXPECT_EQ(*field.defaultValue(), bj::array{1});
}

TEST(FieldDef, FlagsAreSetOnlyByTrue) {
    // Neither the string "true" nor the number 1 switches a flag on, and unlike a wrong type for
    // id or name they raise no error.
    bj::object raw = doc(R"({"panel": "true", "expanded": 1, "sparse": false, "layout": "column"})");
    const qt::FieldDef field(raw);
    EXPECT_FALSE(field.panelOnly());
    EXPECT_FALSE(field.expandedOnly());
    EXPECT_FALSE(field.sparse());
    EXPECT_EQ(field.flowLayout(), "column");
}

// Type documents come from workspaces that anyone may have written: a value
// of the wrong JSON type must surface as a catchable TypeDocError when read.
TEST(NodeType, MalformedDocumentsFailWithATypeError) {
    struct Case {
        const char* doc;
        // Each case supplies its own read, because the error comes from the accessor that meets
        // the bad value.
        std::function<void(const qt::NodeType&)> read;
    };
    // One bad element is enough to make fields() fail as a whole. The numeric id 3 is not matched
    // with the text "3" but fails, unlike in pluginFieldOwners, and an empty list is no substitute
    // for an execPorts object.
    const Case cases[] = {
        {R"({"id": 7})", [](const qt::NodeType& t) { t.id(); }},
        {R"({"name": ["x"]})", [](const qt::NodeType& t) { t.name(); }},
        {R"({"extends": {}})", [](const qt::NodeType& t) { t.extendsId(); }},
        {R"({"compute": true})", [](const qt::NodeType& t) { t.compute(); }},
        {R"({"outputField": 1.5})", [](const qt::NodeType& t) { qt::outputFieldOf(t); }},
        {R"({"execPorts": true})", [](const qt::NodeType& t) { t.execPorts(); }},
        {R"({"execPorts": []})", [](const qt::NodeType& t) { t.execPorts(); }},
        {R"({"fields": {"id": "a"}})", [](const qt::NodeType& t) { t.fields(); }},
        {R"({"fields": "a"})", [](const qt::NodeType& t) { t.rawFields(); }},
        {R"({"fields": [{"id": "a"}, 3]})", [](const qt::NodeType& t) { t.fields(); }},
        {R"({"fields": [null]})", [](const qt::NodeType& t) { t.field("a"); }},
        {R"({"fields": [{"id": 3}]})", [](const qt::NodeType& t) { t.field("3"); }},
        {R"({"fields": [{"kind": false}]})", [](const qt::NodeType& t) { t.fields()[0].kind(); }},
        {R"({"fields": [{"name": 1}]})", [](const qt::NodeType& t) { t.fields()[0].name(); }},
        {R"({"fields": [{"layout": ["row"]}]})", [](const qt::NodeType& t) { t.fields()[0].flowLayout(); }},
    };
    for (const Case& c : cases) {
        // A fresh document for each case keeps one read from affecting the next, and it outlives
        // the temporary view made below.
        bj::object raw = doc(c.doc);
        EXPECT_THROW(c.read(qt::NodeType(raw)), qt::TypeDocError) << c.doc;
    }
}

TEST(NodeType, TypeErrorNamesTheKey) {
    bj::object raw = doc(R"({"fields": [{"id": "a"}, "b"]})");
    // The exception is caught by hand because EXPECT_THROW checks only its type, not its message.
    try {
        qt::NodeType(raw).fields();
        FAIL() << "no error";
    } catch (const qt::TypeDocError& error) {
        // The message gives the element's position counted from zero, so the string "b" after the
        // first object is fields[1], and it names the JSON type that was found.
        EXPECT_STREQ(error.what(), "node type: \"fields[1]\" must be an object, not string");
    }
}
