/*
 * Upgrades type documents by running each one through a fixed table of rules chosen by type id.
 * migrateTypes reads the id, then applies the matching rules in table order, so a later rule sees
 * what earlier ones wrote. The rules edit the live JSON through NodeType and FieldDef views and
 * leave most insertions to detail::ensureField, which finds an existing field instead of adding a
 * second one. Because views and references point into that JSON, they have to be taken again after
 * anything that can move it: a new document key or an inserted field.
 */
#include "quorvel_core/types/type_migrations.hpp"

#include "quorvel_core/json/text_form.hpp"
#include "quorvel_core/types/exec_ports.hpp"
#include "quorvel_core/types/kind_tables.hpp"
#include "quorvel_core/types/migration_steps.hpp"
#include "quorvel_core/types/seed_type_builder.hpp"
#include "quorvel_core/types/type_doc_error.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <variant>
#include <vector>

namespace quorvel::types {

namespace bj = boost::json;
using detail::fieldIndex;
using seed::Field;

namespace {

bj::array texts(const std::vector<std::string>& items) {
    bj::array list;
    for (const std::string& item : items) list.emplace_back(item);
    return list;
}

// Elements that are not strings are skipped, so a number in the list never matches.
bool hasText(const bj::array& list, std::string_view text) {
    return std::any_of(list.begin(), list.end(), [&](const bj::value& v) { return v.is_string() && v.get_string() == text; });
}

// The position right after the field with this id, or none (append).
std::optional<std::size_t> after(const bj::array& fields, std::string_view id) {
    std::optional<std::size_t> index = fieldIndex(fields, id);
    if (!index) return std::nullopt;
    // For the last field this equals the list's size, which makes the insertion an append.
    return *index + 1;
}

// Replaces the whole `output` entry, including one edited by hand, while other entries of
// `execPorts` are kept.
void setExecOutputs(const NodeType& type, const std::vector<ExecPortDef>& ports) {
    const bj::value output = detail::execPortMaps(ports);
    detail::mergeExecPorts(type.raw(), &output);
}

// Edits every field with the id, duplicates included, whereas type.field() reaches only the first.
// The views are collected before the loop, so `edit` may change keys of its field but must not add
// or remove elements of the `fields` array.
void forEachFieldWithId(const NodeType& type, std::string_view id, void (*edit)(bj::object&)) {
    for (const FieldDef& field : type.fields()) {
        if (field.id() == id) edit(field.raw());
    }
}

void ensureField(bj::array& fields, const Field& definition, std::optional<std::size_t> at = std::nullopt) {
    detail::ensureField(fields, definition.doc(), at);
}

Field loopNameField(std::string_view defaultName) {
    return Field("loopName", "loop", "string").config().defaultValue(seed::jsonText(defaultName));
}

void freeGeometryKeepsHeight(const NodeType& type) {
    if (json::isTrue(type.raw(), "freeGeometry")) type.raw()["autoHeight"] = false;
}

void structTakesValues(const NodeType& type) {
    forEachFieldWithId(type, "val", [](bj::object& field) { field["acceptsAny"] = true; });
    forEachFieldWithId(type, "children", [](bj::object& field) {
        const bj::value* current = json::presentValue(field, "childTypeIds");
        if (current != nullptr && !current->is_array()) throwWrongType("field", "childTypeIds", "an array", *current);
        const bj::array empty;
        const bj::array& ids = current != nullptr ? current->get_array() : empty;
        // Makes a second run a no-op. Without "value", the ids are rewritten as text and it is
        // added at the end: ["struct"] becomes ["struct", "value"], and a missing or null list
        // becomes ["value"].
        if (hasText(ids, "value")) return;
        bj::array widened;
        for (const bj::value& id : ids) widened.emplace_back(json::textForm(id));
        widened.emplace_back("value");
        field["childTypeIds"] = std::move(widened);
    });
}

void markValueSource(const NodeType& type) { type.raw()["valueSource"] = true; }

void secretShowsPlainValue(const NodeType& type) {
    type.raw()["valueSource"] = true;
    type.raw()["outputField"] = "plain";
    ensureField(type.rawFields(), Field("plain", "значение", "string").secret());
}

void accessHidesPassword(const NodeType& type) {
    forEachFieldWithId(type, "password", [](bj::object& field) {
        field["secret"] = true;
        field["input"] = true;
    });
}

// The type's id doubles as the name of its computation, so "sql-join" gets `compute` "sql-join".
// Both keys are overwritten whatever they held before.
void computeUnderOwnName(const NodeType& type) {
    type.raw()["compute"] = type.id();
    type.raw()["outputField"] = "value";
}

void branchPorts(const NodeType& type) { setExecOutputs(type, branchExecOutputs()); }

void sequencePorts(const NodeType& type) { setExecOutputs(type, sequenceExecOutputs(bj::object())); }

void whileLoop(const NodeType& type) {
    setExecOutputs(type, whileExecOutputs());
    ensureField(type.rawFields(), loopNameField("loop"), 1);
}

void forEachLoop(const NodeType& type) {
    // Comes before rawFields() because adding `execPorts` can move the document's values, which
    // would leave the `fields` reference dangling.
    setExecOutputs(type, forEachExecOutputs());
    bj::array& fields = type.rawFields();
    // Positions 1, 2 and 3 are filled in ascending order, so [source, body] ends as [source,
    // loopName, itemName, indexName, body].
    ensureField(fields, loopNameField("loop"), 1);

    bj::value itemDefault = "item";
    // The default of an existing `item` field carries over as the loop variable's name: "row"
    // there gives a new `itemName` the default "row". An `itemName` that already has a default
    // keeps it.
    if (std::optional<FieldDef> item = type.field("item")) {
        if (const bj::value* own = json::presentValue(item->raw(), "defaultValue")) itemDefault = *own;
    }
    ensureField(fields, Field("itemName", "item", "string").config().defaultValue(itemDefault), 2);
    ensureField(fields, Field("indexName", "index", "string").config().defaultValue("index"), 3);
    // Looked up only after the insertions above, since they shift the elements and would
    // invalidate an earlier view.
    if (std::optional<FieldDef> source = type.field("source")) {
        bj::object& raw = source->raw();
        raw["kind"] = "array";
        raw["acceptsAny"] = true;
        const bj::value* current = raw.if_contains("defaultValue");
        // A default that is already an array is kept; a text, a null or a missing one becomes an
        // empty array.
        if (current == nullptr || !current->is_array()) raw["defaultValue"] = bj::array();
    }
}

void loopVariable(const NodeType& type) {
    type.raw()["outputField"] = "value";
    ensureField(type.rawFields(), loopNameField("nearest"), 0);
}

// Unlike the flow rules that call setExecOutputs, this keeps an `output` the document already has.
void collectPorts(const NodeType& type) { detail::ensureExecOutput(type.raw()); }

Field connectionField() { return Field("connection", "подключение", "string").config(); }

void dataSourceFields(const NodeType& type, const PluginKinds& plugins) {
    // The options are replaced on each run, so they follow the current plugin list. A document
    // without a `kind` field does not get one here.
    if (std::optional<FieldDef> kind = type.field("kind")) {
        kind->raw()["options"] = texts(plugins.allDataSourceKinds());
    }
    bj::array& fields = type.rawFields();
    // The last position goes in first, and the later insertions push it back. From [a, b, c, d],
    // `format` lands at 4, `connection` at 2 and `query` at 3, giving [a, b, connection, query, c,
    // d, format].
    ensureField(fields, Field("format", "формат", "string").config().options({"auto", "json", "csv", "text"}).defaultValue("auto"), 4);
    ensureField(fields, connectionField(), 2);
    ensureField(fields, Field("query", "text").config(), 3);
}

// Starting from [kind, query, params], the four lookups give [kind, query, command, node, params,
// target, timeout]. `connection` then goes in at 3, between `command` and `node`. Where `query` or
// `params` is missing, the field meant to follow it is appended instead.
void actionFields(const NodeType& type, const PluginKinds& plugins) {
    type.raw()["valueSource"] = true;
    bj::array& fields = type.rawFields();
    // Each position is looked up after the previous insertion.
    ensureField(fields, Field("command", "команда", "text").config(), after(fields, "query"));
    ensureField(fields, Field("node", "узел", "string").config(), after(fields, "command"));
    ensureField(fields, Field("target", "адрес API (живой вызов)", "string").config(), after(fields, "params"));
    ensureField(fields, Field("timeout", "таймаут, с", "number").config(), after(fields, "target"));
    type.raw()["compute"] = "action";
    type.raw()["outputField"] = "result";
    detail::ensureExecOutput(type.raw());
    if (std::optional<FieldDef> kind = type.field("kind")) kind->raw()["options"] = texts(plugins.allActionKinds());
    // Keys added to the document above may have moved the fields array.
    ensureField(type.rawFields(), connectionField(), 3);
}

void sketchIcon(const NodeType& type) {
    // No position is given, so a new field is appended. An existing `icon` loses `config`,
    // `acceptsAny` and `options`, because this definition carries none of them.
    ensureField(type.rawFields(), Field("icon", "иконка", "icon"));
}

void docStyleColours(const NodeType& type) {
    for (std::string_view id : {"color", "background", "quoteColor"}) {
        std::optional<FieldDef> field = type.field(id);
        // Only the kind "string" is converted; a field of another kind, or one already converted,
        // is left alone.
        if (field && field->kind() == "string") field->raw()["kind"] = "color";
    }
}

void docBlockStyle(const NodeType& type) {
    ensureField(type.rawFields(), Field("style", "стиль", "object").acceptsAny().input().config());
}

constexpr std::array<std::string_view, 3> kTriggers{"manual", "schedule", "webhook"};

void execStartTrigger(const NodeType& type) {
    const Field trigger = Field("trigger", "запуск", "string").config().options(kTriggers).defaultValue("manual").panel();
    bj::array& fields = type.rawFields();
    ensureField(fields, trigger, 1);
    ensureField(fields, Field("every", "каждые, с", "int").config().defaultValue(300).panel(), 2);
    ensureField(fields, Field("hook", "токен hook", "string").config().panel(), 3);
    if (std::optional<FieldDef> field = type.field("trigger")) field->raw()["options"] = trigger.doc().at("options");
}

void loopJump(const NodeType& type) {
    // Called without an output, so only `input` is set and no `output` is added.
    detail::mergeExecPorts(type.raw());
    ensureField(type.rawFields(), Field("target", "string").config().defaultValue("nearest"), 1);
}

void watchTakesAnyValue(const NodeType& type) {
    if (std::optional<FieldDef> value = type.field("value")) value->raw()["acceptsAny"] = true;
}

void valueTypeSelector(const NodeType& type) {
    bj::array& fields = type.rawFields();
    std::optional<FieldDef> selector = type.field("vtype");
    if (!selector) {
        // Puts the selector directly before the value it describes: [label, value] becomes [label,
        // vtype, value]. Without a `value` field it goes to the end.
        const std::size_t position = fieldIndex(fields, "value").value_or(fields.size());
        fields.insert(fields.begin() + static_cast<std::ptrdiff_t>(position), seed::valueTypeField().doc());
        return;
    }
    bj::object& raw = selector->raw();
    raw["kind"] = "string";
    // An existing selector keeps its own name, which ensureField would overwrite; only a missing
    // or null one is filled in. The kind, the config flag and the options are forced.
    if (json::presentValue(raw, "name") == nullptr) raw["name"] = "type";
    raw["config"] = true;
    raw["options"] = seed::valueTypeField().doc().at("options");
    if (json::presentValue(raw, "defaultValue") == nullptr) raw["defaultValue"] = "auto";
}

// Turns the single legacy id into a list: "card" becomes ["card"], while null or empty text
// becomes an empty list. If `childTypeIds` already exists it wins, and the legacy key is just
// dropped.
void replaceChildTypeId(bj::object& field) {
    const bj::value* legacy = field.if_contains("childTypeId");
    if (legacy == nullptr) return;
    if (!field.contains("childTypeIds")) {
        bj::array ids;
        if (!legacy->is_null()) {
            std::string id = json::textForm(*legacy);
            if (!id.empty()) ids.emplace_back(std::move(id));
        }
        field["childTypeIds"] = std::move(ids);
    }
    // Boost.JSON's erase moves the last entry into the gap. A `childTypeIds` just appended
    // therefore takes over the legacy key's place in the order.
    field.erase("childTypeId");
}

void legacyChildTypeId(const NodeType& type) {
    for (const FieldDef& field : type.fields()) replaceChildTypeId(field.raw());
}

// A rule applies to the types with one of its ids, or to every type when it
// names none. Rules run in table order, each seeing the changes of the ones
// before it. A few steps list the plugin kinds.
using Step = void (*)(const NodeType&);
using PluginStep = void (*)(const NodeType&, const PluginKinds&);

struct Rule {
    std::vector<std::string_view> ids;
    // The signature of the function named in the table selects the alternative, so a rule needs no
    // separate flag for plugin use.
    std::variant<Step, PluginStep> apply;
};

const std::vector<std::string_view> kValueSourceIds = {
    "value",     "value-card",  "operator",       "json-parse", "json-path",  "filter-list", "length",
    "map-select", "predicate",  "loop-item",      "loop-index", "object-build", "json-stringify", "collect",
    "sql-select", "sql-where",  "sql-join",       "sql-insert", "sql-update", "sql-delete"};

const std::vector<std::string_view> kComputeIds = {
    "json-parse",   "json-path",      "filter-list", "length",     "map-select", "predicate",  "object-build",
    "json-stringify", "collect",      "sql-select",  "sql-where",  "sql-join",   "sql-insert", "sql-update",
    "sql-delete"};

// The id lists are copied in while this table is initialised, so they must be defined above it in
// this source file. An id may match several rules: "collect" gets the value source, compute and
// collect rules, plus the two without ids.
const std::vector<Rule> kRules = {
    {{}, freeGeometryKeepsHeight},
    {{"struct"}, structTakesValues},
    {kValueSourceIds, markValueSource},
    {{"secret"}, secretShowsPlainValue},
    {{"access"}, accessHidesPassword},
    {kComputeIds, computeUnderOwnName},
    {{"flow-branch"}, branchPorts},
    {{"flow-sequence"}, sequencePorts},
    {{"flow-while"}, whileLoop},
    {{"flow-foreach"}, forEachLoop},
    {{"loop-item", "loop-index"}, loopVariable},
    {{"collect"}, collectPorts},
    {{"data-source"}, dataSourceFields},
    {{"action"}, actionFields},
    {{"ui-sketch"}, sketchIcon},
    {{"doc-style"}, docStyleColours},
    {{"doc-block"}, docBlockStyle},
    {{"exec-start"}, execStartTrigger},
    {{"flow-break", "flow-continue"}, loopJump},
    {{"watch"}, watchTakesAnyValue},
    {{"value", "value-card"}, valueTypeSelector},
    {{}, legacyChildTypeId},
};

// A rule without ids also matches a type whose own id is missing and reads as "".
bool applies(const Rule& rule, std::string_view id) {
    return rule.ids.empty() || std::find(rule.ids.begin(), rule.ids.end(), id) != rule.ids.end();
}

void run(const Rule& rule, const NodeType& type, const PluginKinds& plugins) {
    if (const Step* step = std::get_if<Step>(&rule.apply)) {
        (*step)(type);
    } else {
        std::get<PluginStep>(rule.apply)(type, plugins);
    }
}

}  // namespace

void migrateTypes(const std::vector<NodeType>& types, const PluginKinds& plugins) {
    for (const NodeType& type : types) {
        // Read once, before any rule runs; no rule changes the document's `id`, so the copy stays
        // correct. An id that is not text throws here with this document untouched, while an error
        // inside a rule leaves the changes made by the rules before it.
        const std::string id = type.id();
        for (const Rule& rule : kRules) {
            if (applies(rule, id)) run(rule, type, plugins);
        }
    }
}

}  // namespace quorvel::types
