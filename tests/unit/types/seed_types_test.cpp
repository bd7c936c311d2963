/*
 * Checks the built-in type documents against expectations written out by hand: catalog order,
 * field lists, computations, exec ports, display flags and the effect of plugin kinds. The usual
 * path is to build a fresh array with qt::seedTypes(), look a document up with typeIn and read it
 * through qt::NodeType, which works on the JSON object it is given. The array therefore has to
 * stay alive while such a view or reference is in use. One test edits a built catalog on purpose
 * to show that the next call is unaffected. Plugin kinds are passed in as arguments here.
 */
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_core/types/catalog/seed_types.hpp"
#include "quorvel_core/types/exec_ports.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace qj = quorvel::json;
namespace qt = quorvel::types;
namespace bj = boost::json;

namespace {

// Finds a document by a linear scan and returns a reference into the array passed in, so edits
// made through it change that array. An unknown id throws, which ends the test with the id in the
// message.
bj::object& typeIn(bj::array& types, std::string_view id) {
    for (bj::value& type : types) {
        if (qt::NodeType(type.as_object()).id() == id) return type.as_object();
    }
    throw std::runtime_error("no seed type " + std::string(id));
}

std::vector<std::string> fieldIds(bj::object& type) {
    std::vector<std::string> ids;
    for (const qt::FieldDef& field : qt::NodeType(type).fields()) ids.push_back(field.id());
    return ids;
}

// Copies the last count ids in their original order. The count must not exceed the size of the
// list, or the start iterator would lie before its beginning.
std::vector<std::string> tail(const std::vector<std::string>& ids, std::size_t count) {
    return {ids.end() - static_cast<std::ptrdiff_t>(count), ids.end()};
}

}  // namespace

TEST(SeedTypes, CatalogOrder) {
    const std::vector<std::string> expected{
        "field",          "index",        "table",      "file",        "directory",
        "json-prop",      "json-object",  "url",        "contact",     "task",
        "access",         "member",       "class",      "interface",   "function",
        "value",          "value-card",   "result",     "operator",    "json-parse",
        "json-path",      "filter-list",  "sort-list",  "length",      "aggregate",
        "index-by",       "entries",      "map-select", "predicate",   "object-build",
        "json-stringify", "template",     "doc-block",  "manuscript",  "doc-style",
        "text",           "config",       "due",        "if-value",    "money",
        "money-sum",      "struct",       "list-build", "collect",     "sql-select",
        "sql-where",      "sql-join",     "sql-insert", "sql-update",  "sql-delete",
        "sql-query",      "watch",        "exec-start", "flow-branch", "flow-sequence",
        "flow-while",     "flow-foreach", "loop-item",  "loop-index",  "flow-break",
        "flow-continue",  "fn-input",     "fn-output",  "fn-call",     "ui-instance",
        "ui-repeat",      "layout-code",  "image",      "timeline",    "attachment",
        "dyx-code",       "secret",       "markdown",   "ui-sketch",   "ui-theme",
        "ui-strings",     "data-source",  "action",     "job",         "project",
        "claude-ask",     "tracker",      "db-schema",  "l10n-dict",   "system",
        "api-spec",       "api-method",   "api-group",  "api-step",    "api-case",
        "code-text",      "data-table"};
    bj::array types = qt::seedTypes();
    std::vector<std::string> ids;
    for (bj::value& type : types) ids.push_back(qt::NodeType(type.as_object()).id());
    EXPECT_EQ(ids.size(), 92u);
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size()) << "an id occurs twice";
    // Vectors compare element by element, so moving a type within the catalog fails here even when
    // the set of ids is unchanged.
    EXPECT_EQ(ids, expected);
}

// Conventions every document keeps: appearance keys, a label on every field,
// known kinds only, and no flag written as false or null.
TEST(SeedTypes, EveryDocumentKeepsTheConventions) {
    // regex_match has to consume the whole text, so #a1b2c3 passes while #abc and a form with two
    // more digits for alpha fail.
    const std::regex colour("#[0-9a-fA-F]{6}");
    const std::set<std::string> kinds{"string", "text",  "bool",  "int",  "double",  "number",
                                      "object", "array", "color", "icon", "subnodes"};
    bj::array types = qt::seedTypes();
    for (bj::value& value : types) {
        bj::object& type = value.as_object();
        const std::string id = qt::NodeType(type).id();
        ASSERT_TRUE(qt::NodeType(type).name().has_value()) << id;
        // at() throws on a missing key, so these four keys are required and not merely checked
        // when present.
        for (const char* key : {"fill", "stroke", "titleFill", "textColor"}) {
            EXPECT_TRUE(std::regex_match(std::string(type.at(key).as_string()), colour)) << id << " " << key;
        }
        const std::int64_t radius = type.at("radius").as_int64();
        EXPECT_TRUE(radius == 6 || radius == 8 || radius == 10) << id;
        for (const auto& entry : type) {
            EXPECT_FALSE(entry.value().is_null()) << id << " " << entry.key();
            // Matches only a JSON false, not 0 or an empty list. A flag that is off is left out of
            // the document; autoHeight is the one key allowed to spell it out.
            if (entry.value() == false) {
                EXPECT_EQ(entry.key(), "autoHeight") << id;
            }
        }
        for (const qt::FieldDef& field : qt::NodeType(type).fields()) {
            EXPECT_TRUE(field.name().has_value()) << id << "." << field.id();
            EXPECT_TRUE(kinds.contains(field.kind())) << id << "." << field.id();
            // Holds in both directions: a subnodes field must name its child types, and a field of
            // another kind must not have the key.
            EXPECT_EQ(field.raw().contains("childTypeIds"), field.kind() == "subnodes") << id << "." << field.id();
            for (const auto& entry : field.raw()) {
                EXPECT_FALSE(entry.value().is_null()) << id << "." << field.id() << " " << entry.key();
                if (entry.value() == false) {
                    EXPECT_EQ(entry.key(), "defaultValue") << id << "." << field.id();
                }
            }
        }
    }
}

TEST(SeedTypes, FieldCountsAndGeneratedFields) {
    bj::array types = qt::seedTypes();
    struct Case {
        const char* type;
        std::size_t count;
        const char* last;
    };
    const Case cases[] = {
        {"ui-theme", 16, "value"},  {"data-source", 11, "error"},  {"action", 23, "error"},
        {"list-build", 8, "value"}, {"object-build", 12, "error"}, {"sql-query", 20, "error"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> ids = fieldIds(typeIn(types, c.type));
        EXPECT_EQ(ids.size(), c.count) << c.type;
        EXPECT_EQ(ids.back(), c.last) << c.type;
    }
    using Ids = std::vector<std::string>;
    EXPECT_EQ(fieldIds(typeIn(types, "list-build")), (Ids{"base", "i1", "i2", "i3", "i4", "i5", "i6", "value"}));
    // The slots list has to name the same ids, in the same order, as the six numbered fields
    // between base and value.
    EXPECT_EQ(typeIn(types, "list-build").at("slots"), bj::array({"i1", "i2", "i3", "i4", "i5", "i6"}));
    EXPECT_EQ(fieldIds(typeIn(types, "object-build")),
              (Ids{"base", "k1", "v1", "k2", "v2", "k3", "v3", "k4", "v4", "value", "ok", "error"}));
    const Ids query = fieldIds(typeIn(types, "sql-query"));
    // A half-open range over indexes 5 to 12: the eight p fields come right after the first five
    // of the 20 fields.
    EXPECT_EQ(Ids(query.begin() + 5, query.begin() + 13), (Ids{"p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8"}));
    EXPECT_EQ(fieldIds(typeIn(types, "ui-theme")),
              (Ids{"name", "background", "surface", "surfaceHigh", "border", "text", "muted", "primary", "primaryHigh",
                   "accent", "danger", "fontSize", "radius", "gap", "pad", "value"}));
}

TEST(SeedTypes, ComposingSqlTypesEndWithTheSqlTail) {
    bj::array types = qt::seedTypes();
    for (const char* id : {"sql-select", "sql-where", "sql-join", "sql-insert", "sql-update", "sql-delete"}) {
        bj::object& type = typeIn(types, id);
        // Taking only the last four ids leaves a type free to have its own fields in front, while
        // the shared ending must keep its order.
        EXPECT_EQ(tail(fieldIds(type), 4), (std::vector<std::string>{"dialect", "value", "ok", "error"})) << id;
        EXPECT_EQ(*qt::NodeType(type).field("dialect")->defaultValue(), "sqlite") << id;
        // For these types the computation has the same name as the type id. That is no general
        // rule: config uses the computation called template.
        EXPECT_EQ(qt::NodeType(type).compute(), id);
    }
}

TEST(SeedTypes, ComputationsAndOutputFields) {
    bj::array types = qt::seedTypes();
    // An empty optional means that the reader must report no value, not that the column goes
    // unchecked: secret names an output field yet has no computation, and fn-call has a
    // computation yet no output field.
    struct Case {
        const char* type;
        std::optional<std::string> compute;
        std::optional<std::string> outputField;
    };
    const Case cases[] = {
        {"config", "template", "value"},
        {"template", "template", "value"},
        {"struct", "node-json", "value"},
        {"fn-output", "fn-output", {}},
        {"fn-call", "fn-call", {}},
        {"secret", {}, "plain"},
        {"claude-ask", {}, "result"},
        {"action", "action", "result"},
        {"value", {}, {}},
        {"data-table", {}, {}},
        {"doc-block", {}, {}},
    };
    for (const Case& c : cases) {
        const qt::NodeType type(typeIn(types, c.type));
        EXPECT_EQ(type.compute(), c.compute) << c.type;
        EXPECT_EQ(type.outputField(), c.outputField) << c.type;
    }
}

TEST(SeedTypes, DefaultsThatAreEasyToLose) {
    bj::array types = qt::seedTypes();
    const bj::value* due = qt::NodeType(typeIn(types, "due")).field("due")->defaultValue();
    // An absent default is reported as a null pointer, so this has to end the test before the
    // dereference below.
    ASSERT_NE(due, nullptr);
    EXPECT_EQ(*due, "");
    // This field offers options without preselecting one, so its default must be missing
    // altogether.
    const qt::FieldDef sketchKind = *qt::NodeType(typeIn(types, "ui-sketch")).field("kind");
    EXPECT_TRUE(sketchKind.raw().contains("options"));
    EXPECT_EQ(sketchKind.defaultValue(), nullptr);
    // Two steps agree with the two ports, then-1 and then-2, that the same type declares in
    // execPorts.
    EXPECT_EQ(*qt::NodeType(typeIn(types, "flow-sequence")).field("steps")->defaultValue(), 2);
    EXPECT_EQ(typeIn(types, "tracker").at("fields").at(1).at("options"),
              bj::array({"github", "gitea", "tolvar", "custom"}));
}

TEST(SeedTypes, ExecPortsOfTheFlowTypes) {
    bj::array types = qt::seedTypes();
    struct Case {
        const char* type;
        bool in;
        const char* outputs;  // compact JSON of execPorts.output, "" when absent
    };
    // The output entry is true, a list of named ports, or missing. exec-start is the only row
    // without an input, and flow-break and flow-continue take an input but declare no output.
    const Case cases[] = {
        {"exec-start", false, "true"},
        {"flow-branch", true, R"([{"id":"true","name":"true"},{"id":"false","name":"false"}])"},
        {"flow-sequence", true, R"([{"id":"then-1","name":"then 1"},{"id":"then-2","name":"then 2"}])"},
        {"flow-while", true, R"([{"id":"body","name":"body"},{"id":"completed","name":"completed"}])"},
        {"flow-foreach", true, R"([{"id":"loop","name":"loop"},{"id":"completed","name":"completed"}])"},
        {"flow-break", true, ""},
        {"flow-continue", true, ""},
        {"collect", true, "true"},
        {"action", true, "true"},
    };
    for (const Case& c : cases) {
        const qt::NodeType type(typeIn(types, c.type));
        ASSERT_NE(type.execPorts(), nullptr) << c.type;
        EXPECT_EQ(qt::hasExecPort(&type, "in", {}), c.in) << c.type;
        const bj::value* output = type.execPorts()->if_contains("output");
        EXPECT_EQ(output ? qj::toJson(*output) : "", c.outputs) << c.type;
        // In these rows the out port is reported whenever an output entry exists, for a list of
        // named ports as well as for a plain true.
        EXPECT_EQ(qt::hasExecPort(&type, "out", {}), output != nullptr) << c.type;
    }
    const qt::NodeType sequence(typeIn(types, "flow-sequence"));
    EXPECT_EQ(qt::execOutputPorts(sequence, {}).size(), 2u);
}

TEST(SeedTypes, ContentAndFreeGeometryFlags) {
    bj::array types = qt::seedTypes();
    std::vector<std::string> content;
    std::vector<std::string> free;
    std::vector<std::string> fixedHeight;
    for (bj::value& value : types) {
        const qt::NodeType type(value.as_object());
        if (qt::rendersContent(type)) content.push_back(type.id());
        if (qt::isFreeGeometry(type)) free.push_back(type.id());
        // Only the presence of the key counts here. It is independent of free geometry: text and
        // timeline carry it without being free, while ui-instance and code-text are free without
        // it.
        if (type.raw().contains("autoHeight")) fixedHeight.push_back(type.id());
    }
    using Ids = std::vector<std::string>;
    EXPECT_EQ(content, (Ids{"text", "ui-instance", "ui-repeat", "layout-code", "image", "attachment", "secret",
                            "markdown", "ui-sketch", "code-text"}));
    EXPECT_EQ(free, (Ids{"ui-instance", "ui-repeat", "layout-code", "image", "attachment", "secret", "markdown",
                         "ui-sketch", "code-text"}));
    EXPECT_EQ(fixedHeight, (Ids{"text", "image", "timeline", "attachment", "secret", "markdown", "ui-sketch"}));
}

TEST(SeedTypes, FlagReadersAcceptOnlyTrue) {
    struct Case {
        const char* doc;
        bool expected;
    };
    // Both flags hold the same value in each row that sets them, so one expected result serves
    // both readers. The text "true" and the number 1 do not count as set; a missing key, false and
    // null give the same answer.
    const Case cases[] = {
        {R"({})", false},
        {R"({"contentRender": true, "freeGeometry": true})", true},
        {R"({"contentRender": "true", "freeGeometry": "true"})", false},
        {R"({"contentRender": 1, "freeGeometry": 1})", false},
        {R"({"contentRender": false, "freeGeometry": false})", false},
        {R"({"contentRender": null, "freeGeometry": null})", false},
    };
    for (const Case& c : cases) {
        bj::object raw = qj::parseJson(c.doc).as_object();
        EXPECT_EQ(qt::rendersContent(qt::NodeType(raw)), c.expected) << c.doc;
        EXPECT_EQ(qt::isFreeGeometry(qt::NodeType(raw)), c.expected) << c.doc;
    }
}

TEST(SeedTypes, EveryCallBuildsNewDocuments) {
    bj::array first = qt::seedTypes();
    const std::string pristine = qj::toJson(first);
    EXPECT_EQ(qj::toJson(qt::seedTypes()), pristine);

    // The edits reach nested lists: fields, defaults, options and ports. If a builder handed out a
    // shared list, the next catalog would show the added or cleared entries. as_array() throws
    // when a position holds something other than a list, so a field order that no longer fits
    // these indexes can stop the test.
    qt::NodeType(typeIn(first, "table")).rawFields().push_back(bj::object{{"id", "extra"}});
    typeIn(first, "data-table").at("fields").at(1).at("defaultValue").as_array().push_back(1);
    typeIn(first, "flow-foreach").at("fields").at(4).at("defaultValue").as_array().push_back(1);
    typeIn(first, "timeline").at("fields").at(2).at("defaultValue").as_array().push_back(1);
    typeIn(first, "action").at("fields").at(1).at("options").as_array().clear();
    typeIn(first, "flow-while").at("execPorts").at("output").as_array().clear();
    typeIn(first, "value").at("fields").at(0).at("options").as_array().clear();
    EXPECT_EQ(qj::toJson(qt::seedTypes()), pristine);

    bj::object table = qt::dataTableType();
    table.at("fields").at(1).at("defaultValue").as_array().push_back(1);
    EXPECT_TRUE(qt::dataTableType().at("fields").at(1).at("defaultValue").as_array().empty());
}

TEST(SeedTypes, BuildersMatchTheirCatalogEntries) {
    bj::array types = qt::seedTypes();
    // Object equality ignores key order, so these checks compare content only.
    EXPECT_EQ(typeIn(types, "field"), qt::dbFieldTypeDef());
    EXPECT_EQ(typeIn(types, "value"), qt::valueNodeType());
    EXPECT_EQ(typeIn(types, "flow-foreach"), qt::forEachType());
    EXPECT_EQ(typeIn(types, "system"), qt::systemNodeType());
    const std::vector<bj::object> api = qt::apiGraphTypes();
    ASSERT_EQ(api.size(), 4u);
    EXPECT_EQ(api[0].at("id"), "api-method");
    EXPECT_EQ(api[3].at("id"), "api-case");
}

TEST(SeedTypesWithPlugins, PluginKindsAndFieldsJoinActionAndDataSource) {
    qt::PluginKinds plugins;
    plugins.actionKinds.push_back("deploy");
    plugins.dataSourceKinds.push_back("redis");
    // ping brings fields without being listed in actionKinds, and its host repeats an id that
    // deploy already defines. The expectations below show both effects: count still joins, and the
    // first host wins, with the name Host rather than Other.
    plugins.actionKindFields = {
        {"deploy", {qj::parseJson(R"({"id": "host", "name": "Host", "kind": "string", "config": false})").as_object()}},
        {"ping",
         {qj::parseJson(R"({"id": "host", "name": "Other"})").as_object(),
          qj::parseJson(R"({"id": "count", "kind": "int"})").as_object()}},
    };
    plugins.sourceKindFields = {{"redis", {qj::parseJson(R"({"id": "db", "kind": "int"})").as_object()}}};

    bj::object action = qt::actionType(plugins);
    const std::vector<std::string> ids = fieldIds(action);
    // The 23 built-in fields plus host and count give 25. The second host is dropped, so the new
    // fields sit at indexes 23 and 24.
    EXPECT_EQ(ids.size(), 25u);
    EXPECT_EQ(tail(ids, 4), (std::vector<std::string>{"ok", "error", "host", "count"}));
    // config becomes true even where the plugin wrote false, and keeps its place among the keys;
    // where it was missing, as in count, it is added at the end.
    EXPECT_EQ(qj::toJson(action.at("fields").at(23)), R"({"id":"host","name":"Host","kind":"string","config":true})");
    EXPECT_EQ(qj::toJson(action.at("fields").at(24)), R"({"id":"count","kind":"int","config":true})");
    EXPECT_EQ(action.at("fields").at(1).at("options").as_array().back(), "deploy");

    bj::object source = qt::dataSourceType(plugins);
    EXPECT_EQ(qj::toJson(source.at("fields").as_array().back()), R"({"id":"db","kind":"int","config":true})");
    EXPECT_EQ(source.at("fields").at(0).at("options").as_array().back(), "redis");

    // The registered definitions themselves are left as the plugin wrote them.
    EXPECT_EQ(plugins.actionKindFields[0].fields[0].at("config"), false);
    EXPECT_FALSE(plugins.sourceKindFields[0].fields[0].contains("config"));

    // The types without plugins offer only the built-in kinds.
    EXPECT_EQ(qt::actionType().at("fields").at(1).at("options").as_array().back(), "job-start");
}
