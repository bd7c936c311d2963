/*
 * Decides whether a field is hidden by asking the rule for the type's `compute` first and, if that
 * gives no decision, the rule registered for the type's id. The rules of the data-source and
 * action types also consult the plugin kind tables at a fixed point in their order. Inside a rule
 * the first matching line decides, so moving a line can change the result for the kinds and fields
 * that later lines also name.
 */
#include "quorvel_core/fields/field_visibility.hpp"

#include "quorvel_core/fields/sql/sql_param_fields.hpp"
#include "quorvel_core/fields/sql/sql_query_params.hpp"
#include "quorvel_core/json/value_text.hpp"
#include "quorvel_core/text/trim.hpp"
#include "quorvel_core/types/kind_tables.hpp"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quorvel::fields {

namespace bj = boost::json;

namespace {

bool oneOf(std::string_view text, std::initializer_list<std::string_view> choices) {
    for (std::string_view choice : choices) {
        if (text == choice) return true;
    }
    return false;
}

// Decisions are "shown" (false) or "hidden" (true); none lets the next rule
// decide.
using Decision = std::optional<bool>;

// Rules answer "hidden", so the condition for showing is turned around here: shownWhen(true) holds
// false.
Decision shownWhen(bool shown) { return !shown; }

// Whether a plugin kind table claims the field: then it is shown exactly for
// the kinds that own it.
Decision pluginOwnerDecision(const types::KindFieldTable& table, const std::string& fieldId, const std::string& kind) {
    const std::optional<std::set<std::string>> owners = types::detail::pluginFieldOwners(table, fieldId);
    // No owners means that plugins do not know the field, and the built-in rules go on. A field
    // with owners is settled here, hidden for each kind not among them.
    if (!owners) return std::nullopt;
    return shownWhen(owners->contains(kind));
}

// A name made only of blanks counts as no function.
bool hasFunction(const bj::object& values) { return !text::trimmed(json::valueTextOr(values, "fn", "")).empty(); }

bool dataSourceHidden(const bj::object& values, const std::string& f, const types::PluginKinds& plugins) {
    const std::string k = json::valueTextOr(values, "kind", "");
    // "excel" is a query kind but not a connection kind: unless plugins claim the fields, it shows
    // `query` and `path` and hides `connection`, while "mysql" shows `query` and `connection` and
    // hides `path`.
    const bool queryKind = oneOf(k, {"sql", "mysql", "pgsql", "excel"}) || plugins.dataSourceQueryKinds.contains(k);
    const bool connectionKind = oneOf(k, {"mysql", "pgsql"}) || plugins.dataSourceConnectionKinds.contains(k);

    if (f == "params") return !(k == "dyx-api" || queryKind);
    if (oneOf(f, {"spec", "method"})) return k != "dyx-api";
    // This return comes before the plugin table, so a plugin that claims one of these four fields
    // cannot bring it back for "dyx-api".
    if (k == "dyx-api") return oneOf(f, {"path", "connection", "query", "format"});
    // Asked ahead of the built-in rules below, so a plugin kind that owns `format` shows it
    // although its kind is not "asset".
    if (Decision plugin = pluginOwnerDecision(plugins.sourceKindFields, f, k)) return *plugin;
    if (f == "format") return k != "asset";
    if (f == "query") return !queryKind;
    if (f == "path") return connectionKind;
    if (f == "connection") return !connectionKind;
    return false;
}

bool sqlQueryHidden(const bj::object& values, const std::string& f, const types::PluginKinds&) {
    // With two references in the query, the fields at index 0 and 1 show and those from index 2 on
    // are hidden. This holds with a function set as well, since the check for one comes later.
    if (std::optional<std::size_t> index = sqlParamFieldIndex(f)) return *index >= sqlQueryParamRefs(values)->size();
    const bool function = hasFunction(values);
    if (f == "defaults") return !function;
    // A function takes the place of the query text and its source, while `defaults` shows only
    // together with a function.
    return function && oneOf(f, {"query", "path", "connection"});
}

bool execStartHidden(const bj::object& values, const std::string& f, const types::PluginKinds&) {
    // A card without a trigger counts as "manual", which hides both `every` and `hook`.
    const std::string trigger = json::valueTextOr(values, "trigger", "manual");
    if (f == "every") return trigger != "schedule";
    if (f == "hook") return trigger != "webhook";
    return false;
}

bool actionHidden(const bj::object& values, const std::string& f, const types::PluginKinds& plugins) {
    // A card without a kind is treated as "write-file". Unless plugins claim the fields, it shows
    // `path` and `data` and hides `query` and `connection`.
    const std::string k = json::valueTextOr(values, "kind", "write-file");
    // This kind has a closed list: whatever is not named here is hidden, fields contributed by
    // plugins included. The other kinds work the opposite way and show what no line below hides.
    if (k == "dyx-api-cases") {
        return !oneOf(f, {"name", "kind", "spec", "case", "target", "timeout", "data", "secrets", "result", "ok",
                          "error"});
    }
    if (oneOf(f, {"case", "secrets"})) return true;
    if (oneOf(f, {"fn", "defaults", "confirm"})) return k != "sql-exec";
    // Has to precede the general `query` and `connection` rule further down, which would show both
    // for every "sql-exec" card, with or without a function.
    if (k == "sql-exec" && hasFunction(values) && oneOf(f, {"query", "connection", "path"})) return true;
    if (f == "params") return !oneOf(k, {"dyx-api-call", "sql-exec"});
    if (oneOf(f, {"spec", "method", "target", "timeout", "auth"})) return k != "dyx-api-call";
    if (k == "dyx-api-call") return oneOf(f, {"path", "connection", "query", "data", "expression"});
    if (f == "expression") return k != "dice-roll";
    if (k == "dice-roll") return oneOf(f, {"path", "connection", "query"});
    if (f == "command") return k != "agent-exec";
    if (k == "agent-exec") return oneOf(f, {"path", "query", "data", "expression", "node"});
    if (f == "node") return !oneOf(k, {"project-generate", "job-start"});
    if (oneOf(k, {"project-generate", "job-start"})) return oneOf(f, {"path", "connection", "query", "data", "expression"});
    // The built-in kinds with their own lists have mostly returned by now, so a plugin claim
    // affects only what they left undecided. It still overrides the `query`, `connection` and
    // `data` rules below.
    if (Decision plugin = pluginOwnerDecision(plugins.actionKindFields, f, k)) return *plugin;
    if (oneOf(f, {"query", "connection"})) return k != "sql-exec";
    if (f == "data") return k == "sql-exec";
    return false;
}

// A source file's library, part-of and parts rows are Dart's; other
// languages have none, and empty rows would read as missing data.
bool codeFileHidden(const bj::object& values, const std::string& f, const types::PluginKinds&) {
    // A card without `lang` counts as Dart and shows the three rows.
    return oneOf(f, {"library", "partOf", "parts"}) && json::valueTextOr(values, "lang", "dart") != "dart";
}

// The rules of the types whose fields depend on their values, by type id.
using TypeRule = bool (*)(const bj::object& values, const std::string& f, const types::PluginKinds& plugins);

TypeRule typeRuleFor(std::string_view typeId) {
    static constexpr std::pair<std::string_view, TypeRule> kRules[] = {
        {"data-source", &dataSourceHidden}, {"sql-query", &sqlQueryHidden}, {"exec-start", &execStartHidden},
        {"action", &actionHidden},          {"code-file", &codeFileHidden},
    };
    for (const auto& [id, rule] : kRules) {
        if (id == typeId) return rule;
    }
    // No rule means that the fields of the type do not depend on its values by type id.
    return nullptr;
}

// The operand and match fields that an operator or comparison leaves unused.
Decision computeDecision(const types::NodeType& type, const bj::object& values, const std::string& f) {
    const std::optional<std::string> compute = type.compute();
    // A type without `compute` equals none of these names and falls through to no decision. For
    // "operator" the answer is final either way: `b` is hidden for "!" and shown for every other
    // operator.
    if (compute == "operator" && f == "b") return json::valueTextOr(values, "op", "") == "!";
    if ((compute == "filter-list" || compute == "predicate") && f == "match") {
        return oneOf(json::valueTextOr(values, "op", ""), {"exists", "truthy", "falsy"});
    }
    return std::nullopt;
}

}  // namespace

bool hidesFields(const types::NodeType& type) {
    // Any `compute` gives true, even one that computeDecision has no rule for. That costs a caller
    // some needless questions but never skips a field that might be hidden.
    if (type.compute()) return true;
    return typeRuleFor(type.id()) != nullptr;
}

bool isFieldHidden(const types::NodeType& type, const bj::object& values, const types::FieldDef& field,
                   const types::PluginKinds& plugins) {
    const std::string f = field.id();
    // A decision of "shown" ends the search as well, so the type's rule is not asked about that
    // field.
    if (Decision decided = computeDecision(type, values, f)) return *decided;
    const TypeRule rule = typeRuleFor(type.id());
    return rule != nullptr && rule(values, f, plugins);
}

}  // namespace quorvel::fields
