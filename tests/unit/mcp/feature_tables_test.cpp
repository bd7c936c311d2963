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
    // Serialises the entries in table order under a single key, so the result can be compared as
    // text with a stored listing.
    bj::array list;
    for (const Entry& entry : entries) list.push_back(entry.toJson(featuresOf(Revision::v2024_11_05)));
    return quorvel::json::toJson(bj::object{{key, std::move(list)}});
}

// The tools a session of the revision is offered, with or without MCP App views.
std::vector<McpTool> offered(const RevisionFeatures& features, bool appView) {
    // Keeps the table's order but copies the tools. Checks that compare addresses therefore have
    // to walk mcpTools itself and not this list.
    std::vector<McpTool> tools;
    for (const McpTool& tool : mcpTools(features))
        if (tool.offeredTo(appView)) tools.push_back(tool);
    return tools;
}

}  // namespace

TEST(ToolTable, ListsExactlyTheCatalogAndRunsEveryEntry) {
    const RevisionFeatures first = featuresOf(Revision::v2024_11_05);
    // The listing is compared as text, so a changed order, key or description fails as well as a
    // missing tool.
    EXPECT_EQ(listed("tools", offered(first, false)), fixture("tools_list.json"));
    for (const Revision revision : {Revision::v2024_11_05, Revision::v2025_03_26, Revision::v2026_07_28}) {
        const RevisionFeatures features = featuresOf(revision);
        std::set<std::string> names;
        for (const McpTool& tool : mcpTools(features)) {
            EXPECT_NE(tool.handler, nullptr) << tool.name;
            // Inserting a name already in the set returns false, which exposes a duplicate.
            EXPECT_TRUE(names.insert(tool.name).second) << "listed twice: " << tool.name;
            // Compares addresses, not contents: the lookup must return the very entry of the
            // table, and mcpTools must hand out the same storage on repeated calls with the same
            // features.
            EXPECT_EQ(findTool(tool.name, features), &tool) << tool.name;
        }
        EXPECT_EQ(findTool("no_such_tool", features), nullptr);
    }
}

TEST(ToolTable, ThePictureToolFollowsTheCatalogFromTheSecondRevisionOn) {
    const std::vector<McpTool>& catalog = mcpTools(featuresOf(Revision::v2024_11_05));
    EXPECT_EQ(findTool("get_picture", featuresOf(Revision::v2024_11_05)), nullptr);
    for (const Revision revision :
         {Revision::v2025_03_26, Revision::v2025_06_18, Revision::v2025_11_25, Revision::v2026_07_28}) {
        const RevisionFeatures features = featuresOf(revision);
        const std::vector<McpTool> tools = offered(features, false);
        // Later revisions offer the first revision's tools plus one. The size is asserted because
        // the loop below indexes the list by catalog position.
        ASSERT_EQ(tools.size(), catalog.size() + 1) << revisionText(revision);
        // Both sides are written with the later revision's features, so a difference in how
        // revisions format an entry doesn't count. What must agree is the tools themselves and
        // their order.
        for (std::size_t i = 0; i < catalog.size(); ++i)
            EXPECT_EQ(quorvel::json::toJson(tools[i].toJson(features)),
                      quorvel::json::toJson(catalog[i].toJson(features)));
        EXPECT_EQ(tools.back().name, "get_picture") << revisionText(revision);
        const std::vector<McpTool> withViews = offered(features, true);
        // A session with app views gets one tool more, and it comes last, after get_picture.
        ASSERT_EQ(withViews.size(), tools.size() + 1) << revisionText(revision);
        EXPECT_EQ(withViews.back().name, "view_scene") << revisionText(revision);
    }
    // Only ws is required in this schema. The node key and the four numbers x, y, width and height
    // are optional.
    const McpTool& picture = *findTool("get_picture", featuresOf(Revision::v2025_11_25));
    EXPECT_EQ(quorvel::json::toJson(picture.inputSchema),
              R"({"type":"object","properties":{"ws":{"type":"string","description":"имя (storage key) воркспейса"},)"
              R"("key":{"type":"string","description":"ключ узла `namespace::id`"},"x":{"type":"number"},)"
              R"("y":{"type":"number"},"width":{"type":"number"},"height":{"type":"number"}},"required":["ws"]})");
}

// Prompts get the same checks as tools: listing text, a non-null builder, unique names and lookup
// by address. The prompt table is one for all revisions, so there is no loop over them.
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
    // Asks for the templates with the first revision's features. The fourth must have exactly
    // these keys and no others.
    const bj::array templates = resourceTemplates(featuresOf(Revision::v2024_11_05));
    ASSERT_EQ(templates.size(), 4u);
    EXPECT_EQ(quorvel::json::toJson(templates[3]),
              R"({"uriTemplate":"quorvel://{ws}/node/{key}/text","name":"Текст узла",)"
              R"("description":"text / outputText / markdown узла","mimeType":"text/plain"})");
}
