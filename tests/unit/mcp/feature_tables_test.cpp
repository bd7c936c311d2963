// The tool and prompt tables: what tools/list and prompts/list offer is
// exactly the catalog hosts have seen, and every entry can be run.
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_mcp/prompt.hpp"
#include "quorvel_mcp/resource_templates.hpp"
#include "quorvel_mcp/tool_table.hpp"

#include "fixture.hpp"

#include <gtest/gtest.h>

#include <set>

using namespace quorvel::mcp;
using quorvel::test_support::fixture;
namespace bj = boost::json;

namespace {

// The listing a 2024-11-05 session gets.
template <typename Entry>
std::string listed(std::string_view key, const std::vector<Entry>& entries) {
    bj::array list;
    for (const Entry& entry : entries) list.push_back(entry.toJson(featuresOf(Revision::v2024_11_05)));
    return quorvel::json::toJson(bj::object{{key, std::move(list)}});
}

// The tools offered to a client that shows no MCP App views.
std::vector<McpTool> toolsWithoutViews() {
    std::vector<McpTool> offered;
    for (const McpTool& tool : mcpTools())
        if (tool.offeredTo(false)) offered.push_back(tool);
    return offered;
}

}  // namespace

TEST(ToolTable, ListsExactlyTheCatalogAndRunsEveryEntry) {
    EXPECT_EQ(listed("tools", toolsWithoutViews()), fixture("tools_list.json"));
    std::set<std::string> names;
    for (const McpTool& tool : mcpTools()) {
        EXPECT_NE(tool.handler, nullptr) << tool.name;
        EXPECT_TRUE(names.insert(tool.name).second) << "listed twice: " << tool.name;
        EXPECT_EQ(findTool(tool.name), &tool) << tool.name;
    }
    EXPECT_EQ(findTool("no_such_tool"), nullptr);
}

TEST(PromptTable, ListsExactlyTheCatalogAndBuildsEveryEntry) {
    EXPECT_EQ(listed("prompts", mcpPrompts()), fixture("prompts_list.json"));
    std::set<std::string> names;
    for (const McpPrompt& prompt : mcpPrompts()) {
        EXPECT_NE(prompt.build, nullptr) << prompt.name;
        EXPECT_TRUE(names.insert(prompt.name).second) << "listed twice: " << prompt.name;
        EXPECT_EQ(findPrompt(prompt.name), &prompt) << prompt.name;
    }
    EXPECT_EQ(findPrompt("no_such_prompt"), nullptr);
}

TEST(ResourceTemplates, FourInOrder) {
    const bj::array templates = resourceTemplates(featuresOf(Revision::v2024_11_05));
    ASSERT_EQ(templates.size(), 4u);
    EXPECT_EQ(quorvel::json::toJson(templates[3]),
              R"({"uriTemplate":"quorvel://{ws}/node/{key}/text","name":"Текст узла",)"
              R"("description":"text / outputText / markdown узла","mimeType":"text/plain"})");
}
