/*
 * Checks how the kinds and fields that plugins bring are joined with the built-in ones.
 * PluginKinds appends its own kinds to the fixed lists and merges the fields of its kinds into one
 * list, and pluginFieldOwners answers the reverse question of which kinds define a given field.
 */
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_core/types/kind_tables.hpp"

#include <gtest/gtest.h>

namespace qj = quorvel::json;
namespace qt = quorvel::types;
namespace bj = boost::json;

namespace {

bj::object field(std::string_view text) { return qj::parseJson(text).as_object(); }

// Comparing JSON text checks the order of the fields as well as their content.
std::string encoded(const std::vector<bj::object>& fields) {
    bj::array list(fields.begin(), fields.end());
    return qj::toJson(list);
}

}  // namespace

TEST(KindTables, BuiltInKindsComeFirstInTheirOrder) {
    const std::vector<std::string> actions{"write-file", "sql-exec",         "excel-write",   "csv-write",
                                           "write-tree", "dyx-api-call",     "dyx-api-cases", "dice-roll",
                                           "agent-exec", "project-generate", "job-start"};
    const std::vector<std::string> sources{"json",  "text",  "dir", "sql",   "sql-schema", "mysql",
                                           "pgsql", "excel", "csv", "asset", "dyx-api"};
    // With no plugins the lists are exactly the built-in kinds, so these also serve as the base
    // for the plugin checks below.
    EXPECT_EQ(qt::PluginKinds().allActionKinds(), actions);
    EXPECT_EQ(qt::PluginKinds().allDataSourceKinds(), sources);

    qt::PluginKinds plugins;
    plugins.actionKinds = {"deploy"};
    plugins.dataSourceKinds = {"redis"};
    std::vector<std::string> withPlugin = actions;
    withPlugin.push_back("deploy");
    EXPECT_EQ(plugins.allActionKinds(), withPlugin);
    withPlugin = sources;
    withPlugin.push_back("redis");
    EXPECT_EQ(plugins.allDataSourceKinds(), withPlugin);
}

TEST(KindTables, FieldsUnionKeepsTheFirstDefinitionOfEachId) {
    qt::PluginKinds plugins;
    // Ids are compared as text: the number 7 comes first, so the string "7" counts as a repeat and
    // is dropped. The kept definition is written unchanged, with 7 still a number.
    plugins.actionKindFields = {
        {"deploy", {field(R"({"id": "host", "name": "first"})"), field(R"({"id": "port"})")}},
        {"ping", {field(R"({"id": "host", "name": "second"})"), field(R"({"id": 7})"), field(R"({"id": "7"})")}},
    };
    EXPECT_EQ(encoded(plugins.actionFieldsUnion()), R"([{"id":"host","name":"first"},{"id":"port"},{"id":7}])");
    // Action fields do not leak into the source fields, which have a table of their own.
    EXPECT_TRUE(plugins.sourceFieldsUnion().empty());
}

TEST(KindTables, PluginFieldOwners) {
    const qt::KindFieldTable table{
        {"a", {field(R"({"id": "host"})"), field(R"({"id": 5})")}},
        {"b", {field(R"({"id": "host"})")}},
        {"c", {}},
    };
    EXPECT_EQ(qt::detail::pluginFieldOwners(table, "host"), (std::set<std::string>{"a", "b"}));
    // The numeric id 5 is found by the text "5".
    EXPECT_EQ(qt::detail::pluginFieldOwners(table, "5"), (std::set<std::string>{"a"}));
    // An id that no kind defines gives nullopt, not an empty set.
    EXPECT_EQ(qt::detail::pluginFieldOwners(table, "port"), std::nullopt);
    EXPECT_EQ(qt::detail::pluginFieldOwners({}, "host"), std::nullopt);
}
