// What each protocol revision gets: the version an initialize answers, the
// shape of the listings, how a request's _meta names its era, and the
// members a modern result carries.
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_mcp/prompt.hpp"
#include "quorvel_mcp/protocol/modern_result.hpp"
#include "quorvel_mcp/protocol/request_era.hpp"
#include "quorvel_mcp/protocol/revision.hpp"
#include "quorvel_mcp/resource_templates.hpp"
#include "quorvel_mcp/stdio/answer_line.hpp"
#include "quorvel_mcp/tool_table.hpp"

#include <gtest/gtest.h>

using namespace quorvel::mcp;
namespace bj = boost::json;

namespace {

// Joins the keys in the object's own order, so comparing the result checks the order of the
// members as well as their presence.
std::string keysOf(const bj::object& object) {
    std::string keys;
    for (const auto& member : object) keys += (keys.empty() ? "" : ",") + std::string(member.key());
    return keys;
}

// Looks a tool up among those of the newest revision and dereferences the result unchecked, so the
// name has to be in the table.
const McpTool& tool(std::string_view name) { return *findTool(name, featuresOf(Revision::v2026_07_28)); }

}  // namespace

// The requested text has to match a legacy revision exactly: an unknown date, an empty string or a
// trailing space falls back to 2025-11-25.
TEST(Revision, InitializeAnswersTheClientsLegacyRevisionElseTheNewest) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"2024-11-05", "2024-11-05"}, {"2025-03-26", "2025-03-26"}, {"2025-06-18", "2025-06-18"},
        {"2025-11-25", "2025-11-25"}, {"2026-07-28", "2025-11-25"},  // modern only without a handshake
        {"2099-01-01", "2025-11-25"}, {"", "2025-11-25"},           {"2024-11-05 ", "2025-11-25"},
    };
    for (const auto& [requested, answered] : cases)
        EXPECT_EQ(revisionText(negotiatedLegacyRevision(requested)), answered) << requested;
}

// Annotations appear on tools from 2025-03-26 and titles on all three listings from 2025-06-18. An
// older client must see neither, so each revision has its exact key list.
TEST(Revision, ListingsGrowTitlesAndAnnotationsOnlyFromTheirRevision) {
    struct Case {
        Revision revision;
        std::string toolKeys;
        std::string promptKeys;
        std::string templateKeys;
    };
    const std::vector<Case> cases{
        {Revision::v2024_11_05, "name,description,inputSchema", "name,description,arguments",
         "uriTemplate,name,description,mimeType"},
        {Revision::v2025_03_26, "name,description,inputSchema,annotations", "name,description,arguments",
         "uriTemplate,name,description,mimeType"},
        {Revision::v2025_06_18, "name,title,description,inputSchema,annotations", "name,title,description,arguments",
         "uriTemplate,name,title,description,mimeType"},
        {Revision::v2025_11_25, "name,title,description,inputSchema,annotations", "name,title,description,arguments",
         "uriTemplate,name,title,description,mimeType"},
        {Revision::v2026_07_28, "name,title,description,inputSchema,annotations", "name,title,description,arguments",
         "uriTemplate,name,title,description,mimeType"},
    };
    for (const Case& c : cases) {
        const RevisionFeatures features = featuresOf(c.revision);
        const std::string label(revisionText(c.revision));
        // Goes through every tool, so a newly added one that lacks a member or orders its members
        // differently fails here under the revision's label.
        for (const McpTool& each : mcpTools(features)) EXPECT_EQ(keysOf(each.toJson(features)), c.toolKeys) << label;
        for (const McpPrompt& each : mcpPrompts()) EXPECT_EQ(keysOf(each.toJson(features)), c.promptKeys) << label;
        for (const bj::value& each : resourceTemplates(features))
            EXPECT_EQ(keysOf(each.get_object()), c.templateKeys) << label;
    }
}

// Pins the hints that tell a client what a call may do. The two get_ tools are read-only;
// delete_node is the destructive one of the five; add_node is the one that is not idempotent, as a
// repeated call adds another node.
TEST(Revision, ToolAnnotationsSayWhatEachToolDoes) {
    // This revision lists both titles and annotations, which the at() lookups below need, as at()
    // throws for a missing key.
    const RevisionFeatures features = featuresOf(Revision::v2025_06_18);
    const std::vector<std::pair<std::string, std::string>> cases{
        {"get_scene",
         R"({"title":"Сцена воркспейса","readOnlyHint":true,"destructiveHint":false,"idempotentHint":true,"openWorldHint":false})"},
        {"delete_node",
         R"({"title":"Удалить узел","readOnlyHint":false,"destructiveHint":true,"idempotentHint":true,"openWorldHint":false})"},
        {"update_node",
         R"({"title":"Изменить узел","readOnlyHint":false,"destructiveHint":false,"idempotentHint":true,"openWorldHint":false})"},
        {"add_node",
         R"({"title":"Добавить узел","readOnlyHint":false,"destructiveHint":false,"idempotentHint":false,"openWorldHint":false})"},
        {"get_picture",
         R"({"title":"Картинка воркспейса","readOnlyHint":true,"destructiveHint":false,"idempotentHint":true,"openWorldHint":false})"},
    };
    // Compares the serialized text, so the order of the hints and the unescaped Cyrillic titles
    // are part of the expectation.
    for (const auto& [name, annotations] : cases)
        EXPECT_EQ(quorvel::json::toJson(tool(name).toJson(features).at("annotations")), annotations) << name;
    for (const McpTool& each : mcpTools(features)) {
        const bj::object listed = each.toJson(features);
        // The title is given twice, on the tool and inside its annotations, and the two must not
        // drift apart.
        EXPECT_EQ(listed.at("title"), listed.at("annotations").at("title")) << each.name;
        EXPECT_EQ(listed.at("annotations").at("openWorldHint"), false) << each.name;
    }
}

// A request is legacy unless its _meta holds a protocol version member; once that is there, its
// type and value decide between modern, unsupported and malformed.
TEST(RequestEra, OnlyAProtocolVersionInMetaMakesARequestModern) {
    using Kind = RequestEra::Kind;
    struct Case {
        std::string request;
        Kind kind;
        std::string detail;  // the version, or the problem
    };
    // Params or a _meta of the wrong type leave the request legacy rather than malformed. An empty
    // version is still a string, so it is unsupported, whereas null is malformed. 2025-11-25 is
    // unsupported here although an initialize may negotiate it. With a good version, capabilities
    // or client info that are not objects still make the request malformed.
    const std::vector<Case> cases{
        {R"({"method":"ping"})", Kind::legacy, ""},
        {R"({"method":"ping","params":[1]})", Kind::legacy, ""},
        {R"({"method":"ping","params":{"_meta":"x"}})", Kind::legacy, ""},
        {R"({"method":"ping","params":{"_meta":{"progressToken":1}}})", Kind::legacy, ""},
        {R"({"params":{"_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28"}}})", Kind::modern,
         "2026-07-28"},
        {R"({"params":{"_meta":{"io.modelcontextprotocol/protocolVersion":"2025-11-25"}}})", Kind::unsupported,
         "2025-11-25"},
        {R"({"params":{"_meta":{"io.modelcontextprotocol/protocolVersion":""}}})", Kind::unsupported, ""},
        {R"({"params":{"_meta":{"io.modelcontextprotocol/protocolVersion":null}}})", Kind::malformed,
         "_meta: io.modelcontextprotocol/protocolVersion — не строка"},
        {R"({"params":{"_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28","io.modelcontextprotocol/clientCapabilities":[]}}})",
         Kind::malformed, "_meta: io.modelcontextprotocol/clientCapabilities — не объект"},
        {R"({"params":{"_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28","io.modelcontextprotocol/clientInfo":"me"}}})",
         Kind::malformed, "_meta: io.modelcontextprotocol/clientInfo — не объект"},
    };
    for (const Case& c : cases) {
        const RequestEra era = requestEraOf(quorvel::json::parseJson(c.request).get_object());
        EXPECT_EQ(era.kind, c.kind) << c.request;
        // A malformed request is checked by its problem text, the other kinds by the version,
        // which is empty for a legacy request.
        EXPECT_EQ(c.kind == Kind::malformed ? era.problem : era.version, c.detail) << c.request;
    }
}

// The added members come ahead of the content's own, and the long text, held outside the JSON
// tree, has to end up in the empty "text" member when the line is written.
TEST(ModernResult, PutsResultTypeCacheHintAndIdentityBeforeTheTextKeptApart) {
    // The empty "text" marks the place of the separate text and comes last, as it does in the
    // output line.
    bj::object content{{"uri", "quorvel://demo"}, {"text", ""}};
    const Reply reply = modernResult(Reply::withText(std::move(content), "строка \"1\""),
                                     CacheHint{.ttlMs = 0, .scope = "private"}, "0.1.0");
    // The quotes inside the text are escaped although it never was part of the tree, and the line
    // ends with a single newline.
    EXPECT_EQ(outputLineOf(reply).joined(),
              R"({"resultType":"complete","ttlMs":0,"cacheScope":"private","_meta":{"io.modelcontextprotocol/serverInfo":)"
              R"({"name":"quorvel","version":"0.1.0"}},"uri":"quorvel://demo","text":"строка \"1\""})"
              "\n");
    // Without a cache hint both ttlMs and cacheScope are left out, while resultType and _meta are
    // still added.
    EXPECT_EQ(keysOf(modernResult(bj::object{{"content", bj::array{}}}, std::nullopt, "0.1.0").tree),
              "resultType,_meta,content");
}
