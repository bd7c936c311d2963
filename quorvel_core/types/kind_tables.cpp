#include "quorvel_core/types/kind_tables.hpp"

#include "quorvel_core/json/text_form.hpp"

namespace quorvel::types {

namespace bj = boost::json;

namespace {

std::string fieldIdText(const bj::object& field) { return json::textFormOf(field, "id"); }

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

std::vector<std::string>& pluginActionKinds() {
    static std::vector<std::string> kinds;
    return kinds;
}

std::vector<std::string>& pluginDataSourceKinds() {
    static std::vector<std::string> kinds;
    return kinds;
}

KindFieldTable& pluginActionKindFields() {
    static KindFieldTable table;
    return table;
}

KindFieldTable& pluginSourceKindFields() {
    static KindFieldTable table;
    return table;
}

std::set<std::string>& pluginDataSourceQueryKinds() {
    static std::set<std::string> kinds;
    return kinds;
}

std::set<std::string>& pluginDataSourceConnectionKinds() {
    static std::set<std::string> kinds;
    return kinds;
}

std::vector<std::string> allActionKinds() { return joined(builtinActionKinds(), pluginActionKinds()); }

std::vector<std::string> allDataSourceKinds() { return joined(builtinDataSourceKinds(), pluginDataSourceKinds()); }

std::vector<bj::object> pluginFieldsUnion(const KindFieldTable& table) {
    std::vector<bj::object> fields;
    std::set<std::string> seen;
    for (const KindFields& entry : table) {
        for (const bj::object& field : entry.fields) {
            if (seen.insert(fieldIdText(field)).second) fields.push_back(field);
        }
    }
    return fields;
}

std::vector<bj::object> pluginActionFieldsUnion() { return pluginFieldsUnion(pluginActionKindFields()); }

std::vector<bj::object> pluginSourceFieldsUnion() { return pluginFieldsUnion(pluginSourceKindFields()); }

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
