/*
 * Joins the fixed kinds with those of plugins, and looks up the fields that plugins contribute.
 * Both look-ups over a table compare ids through the same text form, so they agree on which fields
 * are the same. Results are new containers, so changing one leaves the table as it was.
 */
#include "quorvel_core/types/kind_tables.hpp"

#include "quorvel_core/json/text_form.hpp"

namespace quorvel::types {

namespace bj = boost::json;

namespace {

std::string fieldIdText(const bj::object& field) { return json::textFormOf(field, "id"); }

// `first` is taken by value and extended, so the second list follows it in order; a kind in both
// appears twice.
std::vector<std::string> joined(std::vector<std::string> first, const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

}  // namespace

std::vector<std::string> builtinActionKinds() {
    return {"write-file",    "sql-exec",  "excel-write", "csv-write",        "write-tree", "dyx-api-call",
            "dyx-api-cases", "dice-roll", "agent-exec",  "project-generate", "job-start"};
}

std::vector<std::string> builtinDataSourceKinds() {
    return {"json", "text", "dir", "sql", "sql-schema", "mysql", "pgsql", "excel", "csv", "asset", "dyx-api"};
}

std::vector<std::string> PluginKinds::allActionKinds() const { return joined(builtinActionKinds(), actionKinds); }

std::vector<std::string> PluginKinds::allDataSourceKinds() const {
    return joined(builtinDataSourceKinds(), dataSourceKinds);
}

std::vector<bj::object> PluginKinds::actionFieldsUnion() const { return pluginFieldsUnion(actionKindFields); }

std::vector<bj::object> PluginKinds::sourceFieldsUnion() const { return pluginFieldsUnion(sourceKindFields); }

std::vector<bj::object> pluginFieldsUnion(const KindFieldTable& table) {
    std::vector<bj::object> fields;
    std::set<std::string> seen;
    for (const KindFields& entry : table) {
        for (const bj::object& field : entry.fields) {
            // insert reports false for an id already seen. If kinds a and b both define "url",
            // only a's definition is kept, while pluginFieldOwners still names both kinds.
            if (seen.insert(fieldIdText(field)).second) fields.push_back(field);
        }
    }
    return fields;
}

std::optional<std::set<std::string>> detail::pluginFieldOwners(const KindFieldTable& table, std::string_view fieldId) {
    std::set<std::string> owners;
    for (const KindFields& entry : table) {
        for (const bj::object& field : entry.fields) {
            if (fieldIdText(field) == fieldId) owners.insert(entry.kind);
        }
    }
    if (owners.empty()) return std::nullopt;
    return owners;
}

}  // namespace quorvel::types
