// The canvas view of hosts that show MCP Apps, through the real binary: who
// is offered it (a client that declares the extension, in either era, and
// not on the oldest revision), the view's HTML, and view_scene's answers.
#include "canvas_test.hpp"

#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"

#include <regex>

using quorvel::test_support::CanvasTest;
namespace bj = boost::json;

namespace {

constexpr const char* kViewUri = "ui://quorvel/canvas.html";
// The declaration that earns the view. The tests vary its MIME type list, because a client must
// name the profile "mcp-app" in a list, not just the extension.
constexpr const char* kDeclared = R"({"extensions":{"io.modelcontextprotocol/ui":{"mimeTypes":["text/html;profile=mcp-app"]}}})";

// A group holding a card, a hidden shape, and a top-level card.
const char* const kScene = R"({"version": 1,
  "tree": [
    {"namespace": "global", "id": "g", "type": "group", "name": "Группа", "x": 100, "y": 50, "width": 500, "height": 300, "children": [
      {"namespace": "global", "id": "inside", "type": "typed", "typeId": "note", "name": "Внутри", "x": 20, "y": 30, "width": 240, "height": 120, "values": {"text": "привет"}}
    ]},
    {"namespace": "global", "id": "ghost", "type": "rect", "visible": false, "x": 0, "y": 0, "width": 10, "height": 10},
    {"namespace": "global", "id": "top", "type": "rect", "x": -40, "y": -20, "width": 160, "height": 80, "text": "Верх"}
  ],
  "edges": []})";

// Stores kScene as workspace "w" before each test but leaves the session uninitialized, because
// the handshake decides whether the view is offered. A test calls initialize first, or sends a
// request that carries its own declaration.
class AppView : public CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        server->putWorkspace("w", quorvel::json::parseJson(kScene));
    }

    // The capabilities are spliced in as raw JSON text, so a case can send something that is not
    // an object, such as []. An answer without "result" makes at() throw and fails the test.
    bj::object initialize(const std::string& version, const std::string& capabilities) {
        const std::string params = R"({"protocolVersion":")" + version + R"(","capabilities":)" + capabilities + "}";
        return session().request("initialize", quorvel::json::parseJson(params)).at("result").as_object();
    }

    std::vector<std::string> toolNames() {
        const bj::object answer = session().request("tools/list");
        std::vector<std::string> names;
        for (const bj::value& tool : answer.at("result").at("tools").as_array())
            names.emplace_back(tool.at("name").as_string());
        return names;
    }

    // Sends "known", the fingerprint of an earlier answer, when it is not empty. The tool returns
    // its JSON as text, so the text is parsed again here.
    bj::object viewScene(const std::string& known = "") {
        bj::object arguments{{"ws", "w"}};
        if (!known.empty()) arguments["known"] = known;
        const bj::object result = session().callTool("view_scene", arguments);
        EXPECT_FALSE(isError(result)) << resultText(result);
        return quorvel::json::parseJson(resultText(result)).as_object();
    }
};

// The offer shows in four places that must agree: the extensions in the server's capabilities, the
// tool list, reading the view's resource, and calling view_scene.
TEST_F(AppView, OnlyAClientThatDeclaresTheExtensionPastTheOldestRevisionIsOfferedTheView) {
    struct Case {
        const char* version;
        const char* capabilities;
        bool offered;
    };
    // The first three cases vary the revision under a full declaration. The others keep a new
    // revision and spoil the declaration: no extension, a MIME type without the profile, a string
    // in place of the list, true in place of the object, and capabilities that are a list.
    const std::vector<Case> cases{
        {"2025-06-18", kDeclared, true},
        {"2025-11-25", kDeclared, true},
        {"2024-11-05", kDeclared, false},
        {"2025-11-25", "{}", false},
        {"2025-11-25", R"({"extensions":{"io.modelcontextprotocol/ui":{"mimeTypes":["text/html"]}}})", false},
        {"2025-11-25", R"({"extensions":{"io.modelcontextprotocol/ui":{"mimeTypes":"text/html;profile=mcp-app"}}})", false},
        {"2025-11-25", R"({"extensions":{"io.modelcontextprotocol/ui":true}})", false},
        {"2025-11-25", R"([])", false},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.version) + " " + c.capabilities;
        // The handshake settles the offer for a session, so each case needs a fresh one; otherwise
        // the capabilities of the case before would still count.
        startSession();
        const bj::object answer = initialize(c.version, c.capabilities);
        EXPECT_EQ(answer.at("capabilities").as_object().contains("extensions"), c.offered) << label;

        const std::vector<std::string> names = toolNames();
        EXPECT_EQ(std::count(names.begin(), names.end(), "view_scene"), c.offered ? 1 : 0) << label;

        const bj::object read = session().request("resources/read", bj::object{{"uri", kViewUri}});
        EXPECT_EQ(read.contains("result"), c.offered) << label;

        // The tool is called even where the list leaves it out. A client that was not offered the
        // view must get the same answer as for a tool that does not exist.
        const bj::object call = session().callTool("view_scene", bj::object{{"ws", "w"}});
        // A successful answer holds a whole SVG, so the failure message shows just its first 200
        // characters.
        EXPECT_EQ(isError(call), !c.offered) << label << " " << resultText(call).substr(0, 200);
        if (!c.offered) {
            EXPECT_EQ(resultText(call), "нет инструмента view_scene") << label;
        }
    }
}

TEST_F(AppView, ToolsCarryTheirViewLinkOnlyForAClientThatShowsViews) {
    // A client that declares nothing must see no "_meta" on any tool, so the check runs over the
    // whole list and not just over view_scene.
    initialize("2025-11-25", "{}");
    const bj::object plain = session().request("tools/list");
    for (const bj::value& tool : plain.at("result").at("tools").as_array())
        EXPECT_FALSE(tool.as_object().contains("_meta")) << quorvel::json::toJson(tool);

    startSession();
    initialize("2025-11-25", kDeclared);
    // The array is kept in a variable because the iterator found below points into it.
    const bj::array tools = session().request("tools/list").at("result").at("tools").as_array();
    const auto viewScene = std::find_if(tools.begin(), tools.end(), [](const bj::value& tool) { return tool.at("name") == "view_scene"; });
    // This has to be an ASSERT: the next line dereferences the iterator, which must not be the
    // end.
    ASSERT_NE(viewScene, tools.end());
    EXPECT_EQ(quorvel::json::toJson(viewScene->at("_meta")), R"({"ui":{"visibility":["app"]}})");
}

// There is no initialize here. The request names its protocol version and capabilities in "_meta",
// so two requests in one session can get different tool lists.
TEST_F(AppView, AModernRequestDeclaresTheExtensionInItsOwnMeta) {
    // The line is written by hand to control "_meta" fully, and the raw answer is searched for the
    // quoted tool name without parsing it.
    const auto names = [&](const std::string& capabilities) {
        const std::string line = R"({"jsonrpc":"2.0","id":5,"method":"tools/list","params":{"_meta":{)"
                                 R"("io.modelcontextprotocol/protocolVersion":"2026-07-28",)"
                                 R"("io.modelcontextprotocol/clientCapabilities":)" + capabilities + "}}}";
        session().sendLine(line);
        const std::string answer = session().process().readLine().value_or("");
        return answer.find(R"("name":"view_scene")") != std::string::npos;
    };
    EXPECT_TRUE(names(kDeclared));
    EXPECT_FALSE(names("{}"));
}

TEST_F(AppView, TheViewIsOneSelfContainedHtmlDocumentListedForTheClient) {
    initialize("2025-11-25", kDeclared);
    const bj::object content =
        session().request("resources/read", bj::object{{"uri", kViewUri}}).at("result").at("contents").at(0).as_object();
    EXPECT_EQ(content.at("mimeType"), "text/html;profile=mcp-app");
    const std::string html(content.at("text").as_string());
    EXPECT_TRUE(html.starts_with("<!DOCTYPE html>")) << html.substr(0, 80);
    EXPECT_NE(html.find("<script type=\"module\">"), std::string::npos);
    // Under the host's default policy nothing outside the document loads.
    const std::regex outside(R"((src|href)\s*=\s*["']?\s*(https?:)?//|<link\b|@import)", std::regex::icase);
    std::smatch found;
    EXPECT_FALSE(std::regex_search(html, found, outside)) << found.str();

    const bj::array resources = session().request("resources/list").at("result").at("resources").as_array();
    ASSERT_FALSE(resources.empty());
    // The view is expected as the last entry, after whatever other resources the server lists.
    EXPECT_EQ(resources.back().at("uri"), kViewUri);
    EXPECT_EQ(resources.back().at("mimeType"), "text/html;profile=mcp-app");
}

// Covers the three kinds of node in kScene: one inside a group, a hidden one and a visible one at
// the top level.
TEST_F(AppView, ViewSceneGivesThePictureAndTheWorldRectanglesOfTheShownNodes) {
    initialize("2025-11-25", kDeclared);
    const bj::object scene = viewScene();
    EXPECT_TRUE(std::string(scene.at("svg").as_string()).starts_with("<svg")) << scene.at("svg");
    std::vector<std::string> lines;
    // Each node becomes one line of text, so a single comparison checks the order, the fields and
    // that there is no extra node. The card is placed at 100+20 and 50+30, which gives 120.0,80.0.
    for (const bj::value& node : scene.at("nodes").as_array()) {
        const bj::object& n = node.as_object();
        lines.push_back(std::string(n.at("key").as_string()) + " " + std::string(n.at("kind").as_string()) + " " +
                        std::string(n.at("type").as_string()) + " «" + std::string(n.at("name").as_string()) + "» " +
                        quorvel::json::toJson(n.at("x")) + "," + quorvel::json::toJson(n.at("y")));
    }
    // The hidden shape is not drawn, so it cannot be picked either; the card
    // in the group is placed in world coordinates.
    EXPECT_EQ(lines, (std::vector<std::string>{"global::g group group «Группа» 100.0,50.0",
                                               "global::inside typed note «Внутри» 120.0,80.0",
                                               "global::top rect rect «» -40.0,-20.0"}));
}

TEST_F(AppView, ViewSceneAnswersInAFewBytesUntilTheWorkspaceChanges) {
    initialize("2025-11-25", kDeclared);
    // Without a known fingerprint the answer is the full one, and its fingerprint is what the next
    // call offers back.
    const std::string first(viewScene().at("fingerprint").as_string());
    EXPECT_EQ(quorvel::json::toJson(viewScene(first)), R"({"fingerprint":")" + first + R"(","unchanged":true})");

    // Moving the top shape from x -40 to 0 is a visible change, so the old fingerprint must stop
    // matching and the picture must come back in full.
    const bj::object moved = session().callTool("update_node", bj::object{{"ws", "w"}, {"key", "global::top"}, {"x", 0}});
    ASSERT_FALSE(isError(moved)) << resultText(moved);
    const bj::object after = viewScene(first);
    EXPECT_NE(after.at("fingerprint").as_string(), first);
    EXPECT_TRUE(after.contains("svg"));

    // An unknown workspace is a tool error that names the workspace, not an empty scene.
    const bj::object unknown = session().callTool("view_scene", bj::object{{"ws", "nowhere"}});
    EXPECT_TRUE(isError(unknown));
    EXPECT_NE(resultText(unknown).find("nowhere"), std::string::npos) << resultText(unknown);
}

TEST_F(AppView, AWorkspaceTooLargeForTheViewIsNotDrawn) {
    // One node over the limit, the last one nested, so that the count goes
    // through children.
    const auto bundleOf = [](int records) {
        bj::array tree;
        // Adds records - 2 flat shapes; the group and its child below make up the rest. For 5000
        // that is 4998 + 2.
        for (int i = 0; i + 2 < records; ++i)
            tree.push_back(bj::object{{"namespace", "global"}, {"id", "r" + std::to_string(i)}, {"type", "rect"},
                                      {"x", i}, {"y", 0}, {"width", 10}, {"height", 10}});
        tree.push_back(bj::object{{"namespace", "global"}, {"id", "g"}, {"type", "group"},
                                  {"children", bj::array{bj::object{{"namespace", "global"}, {"id", "last"}, {"type", "rect"}}}}});
        return bj::object{{"version", 1}, {"tree", std::move(tree)}, {"edges", bj::array()}};
    };
    initialize("2025-11-25", kDeclared);
    // 5000 is the last size that is drawn and 5001 the first that is refused, so both sides of the
    // limit are checked.
    for (const auto& [records, drawn] : std::vector<std::pair<int, bool>>{{5000, true}, {5001, false}}) {
        server->putWorkspace("w", bundleOf(records));
        const bj::object scene = viewScene();
        EXPECT_EQ(scene.contains("svg"), drawn) << records;
        EXPECT_EQ(scene.contains("tooLarge"), !drawn) << records;
        if (!drawn) {
            EXPECT_EQ(scene.at("limit"), 5000) << records;
            // The refusal carries a fingerprint too, so a client that polls an oversized workspace
            // gets the short "unchanged" answer.
            EXPECT_EQ(quorvel::json::toJson(viewScene(std::string(scene.at("fingerprint").as_string()))),
                      R"({"fingerprint":")" + std::string(scene.at("fingerprint").as_string()) + R"(","unchanged":true})");
        }
    }
}

}  // namespace
