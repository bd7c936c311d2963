/*
 * Pins the tool, prompt and resource template catalogs by comparing them with literal names,
 * counts and JSON text. Comparing serialised text also fixes key order and descriptions, so
 * rewording an entry fails here as surely as changing its structure. Entries are picked by index,
 * which makes catalog order part of what is checked.
 */
#include "quorvel_mcp/prompt_catalog.hpp"
#include "quorvel_mcp/resource_templates.hpp"
#include "quorvel_mcp/tool_catalog.hpp"
#include "quorvel_core/json/json_write.hpp"

#include <gtest/gtest.h>

using namespace quorvel::mcp;

TEST(ToolCatalog, ElevenToolsInOrderWithSchemas) {
    const std::vector<std::string> names{"list_workspaces", "get_scene",   "get_node",   "node_text",
                                         "types",           "add_node",    "update_node", "delete_node",
                                         "add_edge",        "run_hook",    "code_schema"};
    // Asserted, since the loop indexes the catalog by the positions of the expected names.
    ASSERT_EQ(mcpTools().size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto json = mcpTools()[i].toJson();
        EXPECT_EQ(json.at("name").as_string(), names[i]);
        std::vector<std::string> keys;
        for (const auto& entry : json) keys.emplace_back(entry.key());
        // Boost.JSON objects iterate in insertion order, so this checks the order of the keys too,
        // and that there are no others.
        EXPECT_EQ(keys, (std::vector<std::string>{"name", "description", "inputSchema"}));
        const auto& schema = json.at("inputSchema").as_object();
        // Only list_workspaces, at index 0, takes no arguments. Its schema leaves "required" out
        // instead of carrying an empty array.
        EXPECT_EQ(schema.contains("required"), i != 0) << names[i];
    }
    EXPECT_EQ(quorvel::json::toJson(mcpTools()[0].inputSchema), R"({"type":"object","properties":{}})");
    // Index 6 is update_node, whose schema must not offer a "text" property.
    EXPECT_FALSE(mcpTools()[6].inputSchema.at("properties").as_object().contains("text"));
}

TEST(ToolCatalog, SchemaShapesAreExact) {
    EXPECT_EQ(quorvel::json::toJson(mcpTools()[2].inputSchema),
              R"({"type":"object","properties":{"ws":{"type":"string","description":"имя (storage key) воркспейса"},)"
              R"("key":{"type":"string","description":"ключ узла `namespace::id`"}},"required":["ws","key"]})");
    // Index 8 is add_edge and index 10, further down, is code_schema.
    const auto& addEdge = mcpTools()[8].inputSchema;
    EXPECT_EQ(quorvel::json::toJson(addEdge.at("required")), R"(["ws","start","end"])");
    EXPECT_EQ(quorvel::json::toJson(addEdge.at("properties").at("start")),
              R"({"type":"string","description":"ключ узла `namespace::id`"})");
    EXPECT_EQ(quorvel::json::toJson(mcpTools()[10].inputSchema.at("properties").at("lang")),
              R"({"type":"string","description":"dart (по умолчанию) или язык dyx"})");
}

TEST(PromptCatalog, OptionalArgumentsCarryNoRequiredKey) {
    ASSERT_EQ(mcpPrompts().size(), 3u);
    // The optional path and lang have no "required" key at all; writing it as false would fail the
    // comparison.
    EXPECT_EQ(quorvel::json::toJson(mcpPrompts()[0].at("arguments")),
              R"([{"name":"ws","required":true},{"name":"agent","required":true},{"name":"mount","required":true},)"
              R"({"name":"path"},{"name":"lang"}])");
}

TEST(ResourceTemplates, FourInOrder) {
    ASSERT_EQ(resourceTemplates().size(), 4u);
    EXPECT_EQ(quorvel::json::toJson(resourceTemplates()[3]),
              R"({"uriTemplate":"quorvel://{ws}/node/{key}/text","name":"Текст узла",)"
              R"("description":"text / outputText / markdown узла","mimeType":"text/plain"})");
}
