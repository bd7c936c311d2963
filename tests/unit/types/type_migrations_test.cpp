/*
 * Feeds type documents written as JSON text to qt::migrateTypes and checks the documents that come
 * out. Migration edits in place: viewsOf makes views over the objects of an array, the call
 * changes them through those views, and the array is then read or serialised. Where text is
 * compared, the expected strings fix the order of keys as well as their values. The tests cover
 * single rules, the placement of inserted fields, the kinds that plugins add, repeated migration
 * and the rejection of badly shaped documents.
 */
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_core/types/catalog/seed_types.hpp"
#include "quorvel_core/types/type_doc_error.hpp"
#include "quorvel_core/types/type_migrations.hpp"
#include "quorvel_core/types/type_registry.hpp"

#include <gtest/gtest.h>

namespace qj = quorvel::json;
namespace qt = quorvel::types;
namespace bj = boost::json;

namespace {

// The views refer to the objects inside docs, so the array must outlive them and must not be
// resized while they are in use. A change made through a view is a change to docs.
std::vector<qt::NodeType> viewsOf(bj::array& docs) {
    std::vector<qt::NodeType> views;
    for (bj::value& doc : docs) views.emplace_back(doc.as_object());
    return views;
}

// The documents after one migration, as JSON text.
std::string migrated(std::string_view typesJson) {
    bj::array docs = qj::parseJson(typesJson).as_array();
    qt::migrateTypes(viewsOf(docs));
    return qj::toJson(docs);
}

// Wraps the document in a one-element array and cuts the first and last character off the result.
// This relies on toJson writing compact text, where those characters are exactly the outer
// brackets: [{"id":"x"}] becomes {"id":"x"}.
std::string migratedOne(std::string_view typeJson) {
    const std::string all = migrated("[" + std::string(typeJson) + "]");
    return all.substr(1, all.size() - 2);
}

std::vector<std::string> fieldIds(const std::string& typeJson) {
    bj::value doc = qj::parseJson(typeJson);
    std::vector<std::string> ids;
    for (const qt::FieldDef& field : qt::NodeType(doc.as_object()).fields()) ids.push_back(field.id());
    return ids;
}


// Old documents that exercise every rule, with fields out of place, missing
// or half-defined.
constexpr std::string_view kOldTypes = R"([
    {"id": "struct", "fields": [{"id": "val"}, {"id": "children", "childTypeIds": ["a", 3]}]},
    {"id": "secret", "fields": [{"id": "plain", "name": "old", "config": true}]},
    {"id": "access", "fields": [{"id": "password"}]},
    {"id": "flow-branch", "execPorts": {"input": false}},
    {"id": "flow-sequence"},
    {"id": "flow-while", "fields": [{"id": "cond"}]},
    {"id": "flow-foreach", "fields": [{"id": "item", "defaultValue": "row"}, {"id": "source", "defaultValue": 1}]},
    {"id": "loop-item"},
    {"id": "collect", "execPorts": {"output": [{"id": "done"}]}},
    {"id": "data-source", "fields": [{"id": "kind"}, {"id": "path"}]},
    {"id": "action", "fields": [{"id": "kind"}]},
    {"id": "ui-sketch"},
    {"id": "doc-style", "fields": [{"id": "color"}, {"id": "background", "kind": "text"}]},
    {"id": "doc-block"},
    {"id": "exec-start", "fields": [{"id": "trigger", "options": ["manual"]}]},
    {"id": "flow-break", "execPorts": {"output": true}},
    {"id": "watch", "fields": [{"id": "value"}]},
    {"id": "value", "fields": [{"id": "value"}]},
    {"id": "value-card", "fields": [{"id": "vtype", "name": null, "options": []}]},
    {"id": "other", "freeGeometry": true, "fields": [{"id": "slot", "childTypeId": "code-class"}]}
])";

}  // namespace

// Only stability is checked here: the second run must change nothing, whatever the first one did.
// A rule that inserted a field without looking for an existing one, or appended an entry twice,
// would show up as a longer document.
TEST(MigrateTypes, RunningTwiceEqualsRunningOnce) {
    bj::array seeds = qt::seedTypes();
    bj::array old = qj::parseJson(kOldTypes).as_array();
    for (bj::array* docs : {&seeds, &old}) {
        qt::migrateTypes(viewsOf(*docs));
        const std::string once = qj::toJson(*docs);
        qt::migrateTypes(viewsOf(*docs));
        EXPECT_EQ(qj::toJson(*docs), once);
    }
}

// A single childTypeId is turned into a list: 7 gives ["7"], null gives an empty list, and where
// childTypeIds exists as well it wins, so field e keeps ["y"] and x is lost. The type with
// freeGeometry gains autoHeight false. In value-card the default int is kept, while name and kind
// are overwritten.
TEST(MigrateTypes, RulesGiveTheCurrentShapes) {
    struct Case {
        std::string_view before;
        std::string_view after;
    };
    // Existing keys are changed where they stand and new ones go to the end, which is why length
    // lists compute before valueSource. Keys outside a rule survive, such as extra in flow-branch.
    // For struct, ["a", 3] lacks "value", so its entries turn into text and "value" is appended;
    // [1, "value", {}] has it already and is left untouched, the number included. In access both
    // password fields are updated, so the rule does not stop at the first match. collect keeps a
    // list of output ports but replaces a null output with true.
    const Case cases[] = {
        {R"({"id": "struct", "fields": [{"id": "val"}, {"id": "children", "childTypeIds": ["a", 3]}]})",
         R"({"id":"struct","fields":[{"id":"val","acceptsAny":true},{"id":"children","childTypeIds":["a","3","value"]}]})"},
        // Entries that are not texts take their text form, as messages show values.
        {R"({"id": "struct", "fields": [{"id": "children", "childTypeIds": [2.0, null, ["x"]]}]})",
         R"({"id":"struct","fields":[{"id":"children","childTypeIds":["2.0","null","[x]","value"]}]})"},
        {R"({"id": "struct", "fields": [{"id": "children", "childTypeIds": [1, "value", {}]}]})",
         R"({"id":"struct","fields":[{"id":"children","childTypeIds":[1,"value",{}]}]})"},
        {R"({"id": "secret"})",
         R"({"id":"secret","valueSource":true,"outputField":"plain","fields":[{"id":"plain","name":"значение",)"
         R"("kind":"string","secret":true,"defaultValue":null}]})"},
        {R"({"id": "access", "fields": [{"id": "password"}, {"id": "user"}, {"id": "password", "secret": false}]})",
         R"({"id":"access","fields":[{"id":"password","secret":true,"input":true},{"id":"user"},)"
         R"({"id":"password","secret":true,"input":true}]})"},
        {R"({"id": "length", "compute": "old", "outputField": "x"})",
         R"({"id":"length","compute":"length","outputField":"value","valueSource":true})"},
        {R"({"id": "flow-branch", "execPorts": {"output": true, "input": false, "extra": 1}})",
         R"({"id":"flow-branch","execPorts":{"output":[{"id":"true","name":"true"},{"id":"false","name":"false"}],)"
         R"("input":true,"extra":1}})"},
        {R"({"id": "flow-sequence"})",
         R"({"id":"flow-sequence","execPorts":{"input":true,"output":[{"id":"then-1","name":"then 1"},)"
         R"({"id":"then-2","name":"then 2"}]}})"},
        {R"({"id": "flow-while", "fields": [{"id": "cond"}, {"id": "body"}]})",
         R"({"id":"flow-while","fields":[{"id":"cond"},{"id":"loopName","name":"loop","kind":"string",)"
         R"("config":true,"defaultValue":"loop"},{"id":"body"}],"execPorts":{"input":true,"output":)"
         R"([{"id":"body","name":"body"},{"id":"completed","name":"completed"}]}})"},
        {R"({"id": "loop-index", "fields": [{"id": "value"}]})",
         R"({"id":"loop-index","fields":[{"id":"loopName","name":"loop","kind":"string","config":true,)"
         R"("defaultValue":"nearest"},{"id":"value"}],"valueSource":true,"outputField":"value"})"},
        {R"({"id": "collect", "execPorts": {"output": [{"id": "done"}]}})",
         R"({"id":"collect","execPorts":{"output":[{"id":"done"}],"input":true},"valueSource":true,)"
         R"("compute":"collect","outputField":"value"})"},
        {R"({"id": "collect", "execPorts": {"output": null}})",
         R"({"id":"collect","execPorts":{"output":true,"input":true},"valueSource":true,"compute":"collect",)"
         R"("outputField":"value"})"},
        {R"({"id": "ui-sketch", "fields": [{"id": "icon", "name": "i", "kind": "string", "config": true, "x": 1}]})",
         R"({"id":"ui-sketch","fields":[{"id":"icon","name":"иконка","kind":"icon","x":1,"defaultValue":null}]})"},
        {R"({"id": "doc-style", "fields": [{"id": "color"}, {"id": "background", "kind": "text"},)"
         R"( {"id": "quoteColor", "kind": "string"}]})",
         R"({"id":"doc-style","fields":[{"id":"color","kind":"color"},{"id":"background","kind":"text"},)"
         R"({"id":"quoteColor","kind":"color"}]})"},
        {R"({"id": "flow-continue", "execPorts": {"output": false}, "fields": []})",
         R"({"id":"flow-continue","execPorts":{"output":false,"input":true},"fields":[{"id":"target",)"
         R"("name":"target","kind":"string","config":true,"defaultValue":"nearest"}]})"},
        {R"({"id": "watch", "fields": [{"id": "value"}]})",
         R"({"id":"watch","fields":[{"id":"value","acceptsAny":true}]})"},
        {R"({"id": "value-card", "fields": [{"id": "vtype", "name": null, "kind": "int", "options": [],)"
         R"( "defaultValue": "int"}]})",
         R"({"id":"value-card","fields":[{"id":"vtype","name":"type","kind":"string","options":["auto","string",)"
         R"("int","double","bool","char","text","color","array","object"],"defaultValue":"int","config":true}],)"
         R"("valueSource":true})"},
        // Types outside the named rules change only by the first and last.
        {R"({"id": "other", "freeGeometry": true, "fields": [{"id": "a", "childTypeId": "code-class"},)"
         R"( {"id": "b", "childTypeId": ""}, {"id": "c", "childTypeId": null}, {"id": "d", "childTypeId": 7},)"
         R"( {"id": "e", "childTypeId": "x", "childTypeIds": ["y"]}]})",
         R"({"id":"other","freeGeometry":true,"fields":[{"id":"a","childTypeIds":["code-class"]},)"
         R"({"id":"b","childTypeIds":[]},{"id":"c","childTypeIds":[]},{"id":"d","childTypeIds":["7"]},)"
         R"({"id":"e","childTypeIds":["y"]}],"autoHeight":false})"},
        {R"({"name": "no id, no fields"})", R"({"name":"no id, no fields"})"},
    };
    for (const Case& c : cases) EXPECT_EQ(migratedOne(c.before), c.after) << c.before;
}

TEST(MigrateTypes, ValueTypeSelectorGoesJustBeforeTheValue) {
    // vtype takes index 1 here and pushes value to index 2. Without a value field, as in the next
    // case, there is no anchor and vtype goes to the end.
    EXPECT_EQ(fieldIds(migratedOne(R"({"id": "value", "fields": [{"id": "a"}, {"id": "value"}]})")),
              (std::vector<std::string>{"a", "vtype", "value"}));
    EXPECT_EQ(fieldIds(migratedOne(R"({"id": "value", "fields": [{"id": "a"}]})")),
              (std::vector<std::string>{"a", "vtype"}));
}

TEST(MigrateTypes, ForEachTakesItsItemNameFromTheOldItemField) {
    const std::string withDefault = migratedOne(
        R"({"id": "flow-foreach", "fields": [{"id": "item", "defaultValue": "row"}, {"id": "source", "defaultValue": 1}]})");
    // The item field stays, and its default, row, is carried over to the new itemName. The three
    // new fields end up between item and source.
    EXPECT_EQ(fieldIds(withDefault), (std::vector<std::string>{"item", "loopName", "itemName", "indexName", "source"}));
    bj::value doc = qj::parseJson(withDefault);
    const qt::NodeType type(doc.as_object());
    EXPECT_EQ(qj::toJson(*type.field("itemName")->defaultValue()), R"("row")");
    // The default of 1 is replaced by an empty list, which fits the array kind, and keeps its
    // place among the keys; kind and acceptsAny are added behind it.
    EXPECT_EQ(qj::toJson(type.field("source")->raw()), R"({"id":"source","defaultValue":[],"kind":"array","acceptsAny":true})");

    // An item field without a default and a missing item field lead to the same fallback name.
    for (std::string_view before : {R"({"id": "flow-foreach", "fields": [{"id": "item"}]})", R"({"id": "flow-foreach"})"}) {
        bj::value plain = qj::parseJson(migratedOne(before));
        EXPECT_EQ(qj::toJson(*qt::NodeType(plain.as_object()).field("itemName")->defaultValue()), R"("item")") << before;
    }
}

TEST(MigrateTypes, ActionFieldsGoAfterTheirNeighbours) {
    // Neither query nor params exists, so command and target go behind the existing fields.
    // connection lands at index 3 in this and the next two cases, which here puts it between
    // command and node.
    EXPECT_EQ(fieldIds(migratedOne(R"({"id": "action", "fields": [{"id": "kind"}, {"id": "x"}]})")),
              (std::vector<std::string>{"kind", "x", "command", "connection", "node", "target", "timeout"}));
    EXPECT_EQ(fieldIds(migratedOne(R"({"id": "action"})")),
              (std::vector<std::string>{"command", "node", "target", "connection", "timeout"}));
    // command follows query and target follows params, so the existing fields steer the order.
    // connection at index 3 ends up ahead of params, and kind, which stood last, remains last.
    EXPECT_EQ(fieldIds(migratedOne(R"({"id": "action", "fields": [{"id": "query"}, {"id": "params"}, {"id": "kind"}]})")),
              (std::vector<std::string>{"query", "command", "node", "connection", "params", "target", "timeout", "kind"}));
}

TEST(MigrateTypes, ActionAndDataSourceKindsListThePluginKinds) {
    qt::PluginKinds plugins;
    plugins.actionKinds = {"plugin-act"};
    plugins.dataSourceKinds = {"plugin-src"};
    bj::array docs = qj::parseJson(R"([{"id": "action", "fields": [{"id": "kind"}]},
                                       {"id": "data-source", "fields": [{"id": "kind"}]}])").as_array();
    qt::migrateTypes(viewsOf(docs), plugins);
    const bj::array& actionKinds = qt::NodeType(docs[0].as_object()).field("kind")->raw().at("options").as_array();
    const bj::array& sourceKinds = qt::NodeType(docs[1].as_object()).field("kind")->raw().at("options").as_array();
    // Eleven built-in kinds plus the one from the plugin, which is placed last. The input had no
    // options, so the whole list comes from the migration.
    EXPECT_EQ(actionKinds.size(), 12u);
    EXPECT_EQ(actionKinds.back(), "plugin-act");
    EXPECT_EQ(sourceKinds.size(), 12u);
    EXPECT_EQ(sourceKinds.back(), "plugin-src");
    const bj::object& action = docs[0].as_object();
    EXPECT_EQ(qj::toJson(action.at("execPorts")), R"({"input":true,"output":true})");
    EXPECT_EQ(action.at("compute"), "action");
    EXPECT_EQ(action.at("outputField"), "result");
}

TEST(MigrateTypes, TheRegistryMigratesWithThePluginKindsItHolds) {
    bj::array docs = qj::parseJson(R"([{"id": "action", "fields": [{"id": "kind"}]}])").as_array();
    qt::PluginKinds plugins;
    plugins.actionKinds = {"plugin-act"};
    // The registry takes the plugin kinds at construction and applies them in replaceAll. The test
    // never calls migrateTypes itself, so the option can only come from that path.
    qt::TypeRegistry registry(std::move(plugins));
    registry.replaceAll(viewsOf(docs));
    EXPECT_EQ(registry.find("action")->field("kind")->raw().at("options").as_array().back(), "plugin-act");
}

TEST(MigrateTypes, DataSourceUpdatesAnExistingConnectionInPlace) {
    const std::string after = migratedOne(R"({"id": "data-source", "fields": [{"id": "kind"}, {"id": "path"},
        {"id": "x"}, {"id": "y"}, {"id": "connection", "name": "conn", "kind": "text", "config": false, "secret": true}]})");
    // query is inserted at index 3 and format at index 5, while the existing connection stays last
    // and is not added a second time.
    EXPECT_EQ(fieldIds(after), (std::vector<std::string>{"kind", "path", "x", "query", "y", "format", "connection"}));
    bj::value doc = qj::parseJson(after);
    // name, kind and config are overwritten where they stand, secret keeps its true, and the
    // missing default is added as null.
    EXPECT_EQ(qj::toJson(qt::NodeType(doc.as_object()).field("connection")->raw()),
              R"({"id":"connection","name":"подключение","kind":"string","config":true,"secret":true,"defaultValue":null})");
}

TEST(MigrateTypes, ExecStartGainsItsTriggerFields) {
    const std::string after = migratedOne(R"({"id": "exec-start", "fields": [{"id": "a"}, {"id": "trigger", "options": []}]})");
    // The trigger stays behind a, its empty options list is filled in place, and its missing keys
    // are appended after options. every and hook are inserted right behind it.
    EXPECT_EQ(after,
              R"({"id":"exec-start","fields":[{"id":"a"},{"id":"trigger","options":["manual","schedule","webhook"],)"
              R"("name":"запуск","kind":"string","config":true,"defaultValue":"manual"},{"id":"every","name":"каждые, с",)"
              R"("kind":"int","config":true,"defaultValue":300,"panel":true},{"id":"hook","name":"токен hook",)"
              R"("kind":"string","config":true,"panel":true,"defaultValue":null}]})");
}

TEST(MigrateTypes, DocumentsOfTheWrongShapeFail) {
    // Each text is valid JSON, so parsing succeeds and the failure has to come from the shape:
    // ports that are not an object, child types or fields that are not a list, a field that is not
    // an object, and ids that are not text.
    const std::string_view bad[] = {
        R"([{"id": "flow-branch", "execPorts": true}])",
        R"([{"id": "struct", "fields": [{"id": "children", "childTypeIds": "value"}]}])",
        R"([{"id": "other", "fields": [3]}])",
        R"([{"id": "action", "fields": [{"id": 1}]}])",
        R"([{"id": "action", "fields": {}}])",
        R"([{"id": ["action"]}])",
    };
    // The exception type matters: an error of the JSON library escaping from the migration would
    // fail the test.
    for (std::string_view types : bad) EXPECT_THROW(migrated(types), qt::TypeDocError) << types;
}
