/*
 * Checks the workspace HTTP interface from the client's side: storing, reading, listing and
 * patching bundles, starting hooks, and serving stored outlines. Requests go through call, while
 * server() reads and writes the same store directly, which lets a test set up state without HTTP
 * and check what a request left behind. Tables of refusals go through expectJsonError, which wants
 * the given status and a JSON object with an error.
 */
#include "canvas_dev_fixture.hpp"

#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"

namespace quorvel::canvas_dev::testing {
namespace {

namespace bj = boost::json;

using WorkspaceApi = CanvasDevTest;

// Every error answer is a JSON object that says why.
void expectJsonError(const Reply& reply, int status, const std::string& context) {
    EXPECT_EQ(reply.status, status) << context << ": " << reply.body;
    bj::value body;
    // ASSERT leaves just this function, so a loop that calls it goes on with its next case.
    ASSERT_TRUE(json::tryParseJson(reply.body, body)) << context << ": " << reply.body;
    EXPECT_TRUE(body.is_object() && body.as_object().contains("error")) << context << ": " << reply.body;
}

TEST_F(WorkspaceApi, AWrittenBundleReadsBackExactlyAsWritten) {
    const std::string bundle =
        R"({"version":1,"types":[],"tree":[{"namespace":"global","id":"a","x":240.0,"y":0.1,"width":1e300}],"edges":[],"assetsB64":{"i.png":"AAA="}})";
    const Reply write = call("POST", "/workspaces/shop", bundle);
    EXPECT_EQ(write.status, 200);
    EXPECT_EQ(write.json(), json::parseJson(R"({"ok":true})"));

    const Reply read = call("GET", "/workspaces/shop");
    EXPECT_EQ(read.status, 200);
    // The body is compared as text, since a comparison of parsed values could hide a change in how
    // numbers are written. The next check is still needed: if toJson wrote 240 for 240.0, both
    // sides here would agree.
    EXPECT_EQ(read.body, json::toJson(json::parseJson(bundle)));
    EXPECT_NE(read.body.find("240.0"), std::string::npos);
}

TEST_F(WorkspaceApi, ListsEveryWorkspaceByNameWithTitles) {
    server().putWorkspace("b", json::parseJson(R"({"title": "Второй", "realtime": true})"));
    server().putWorkspace("a", json::parseJson(R"({"tree": []})"));
    // A title that is not a string is left out of the list, but its workspace is still named.
    server().putWorkspace("Схема", json::parseJson(R"({"title": 5})"));
    const Reply list = call("GET", "/workspaces?details=1");
    EXPECT_EQ(list.status, 200);
    EXPECT_EQ(list.json(), json::parseJson(R"([{"name": "a"}, {"name": "b", "title": "Второй", "realtime": true}, {"name": "Схема"}])"));
}

TEST_F(WorkspaceApi, AwkwardNamesStayInOneSegmentAndInsideTheDataFolder) {
    const std::string names[] = {"a/b", "..", ".", "q?x#y", "100%", "with space", "Проект", "../../escape", "a+b"};
    for (const auto& name : names) {
        const std::string body = json::toJson(bj::object{{"tree", bj::array()}, {"title", name}});
        EXPECT_EQ(call("POST", "/workspaces/" + segment(name), body).status, 200) << name;
        const Reply read = call("GET", "/workspaces/" + segment(name));
        EXPECT_EQ(read.status, 200) << name;
        EXPECT_EQ(read.json().at("title"), bj::value(name)) << name;
    }
    std::size_t files = 0;
    // The walk starts above the data folder so that a file written beside it shows up. One that
    // landed further out, or two names sharing one file, would leave the count short of nine.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dataDir().parent_path())) {
        if (entry.path() == dataDir()) continue;
        EXPECT_EQ(entry.path().parent_path(), dataDir()) << entry.path();
        ++files;
    }
    EXPECT_EQ(files, std::size(names));  // one file each, and no temporary file left over

    const bj::value listed = call("GET", "/workspaces?details=1").json();
    EXPECT_EQ(listed.as_array().size(), std::size(names));
}

TEST_F(WorkspaceApi, APatchIsStoredAndReadBack) {
    server().putWorkspace("w", json::parseJson(R"({"tree": [{"namespace": "global", "id": "g", "type": "group", "children": []}], "edges": []})"));
    // The parent is addressed by namespace and id joined with ::, and the new node goes into its
    // children.
    const Reply patch = call("POST", "/workspaces/w/patch",
                             R"({"upsert": [{"parent": "global::g", "node": {"namespace": "global", "id": "n", "x": 1.5}}]})");
    EXPECT_EQ(patch.status, 200) << patch.body;
    EXPECT_EQ(patch.json(), json::parseJson(R"({"ok":true})"));
    const auto stored = server().readWorkspace("w");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->at("tree").at(0).at("children").at(0).at("x"), bj::value(1.5));
}

TEST_F(WorkspaceApi, RefusalsCarryAStatusAndAJsonReason) {
    server().putWorkspace("w", json::parseJson(R"({"tree": []})"));
    // A known path with the wrong method gives 405, an unknown path 404, and a patch whose parent
    // is not in the tree 409. The name of ninety X needs three bytes per letter once encoded as a
    // file stem, 270 in all, which is past the 255 bytes that common file systems allow.
    const struct {
        const char* method;
        std::string target;
        std::optional<std::string> body;
        int status;
    } cases[] = {
        {"GET", "/workspaces/missing", std::nullopt, 404},
        {"GET", "/workspaces/", std::nullopt, 404},
        {"POST", "/workspaces/w", "{\"tree\": [", 400},
        {"POST", "/workspaces/w", "{\"name\": \"\xFF\"}", 400},
        {"POST", "/workspaces/w", "[1, 2]", 400},
        {"POST", "/workspaces/w", "", 400},
        {"POST", "/workspaces/", "{}", 400},
        {"POST", "/workspaces/" + std::string(90, 'X'), "{}", 400},
        {"POST", "/workspaces/w/patch", "{\"upsert\": 1}", 400},
        {"POST", "/workspaces/w/patch", "not json", 400},
        {"POST", "/workspaces/missing/patch", "{\"delete\": []}", 404},
        {"POST", "/workspaces/w/patch", R"({"upsert": [{"parent": "global::gone", "node": {"id": "x"}}]})", 409},
        {"GET", "/workspaces/%FF", std::nullopt, 400},
        {"GET", "/nothing/here", std::nullopt, 404},
        {"PUT", "/workspaces/w", "{}", 405},
        {"GET", "/workspaces/w/patch", std::nullopt, 405},
    };
    for (const auto& c : cases) expectJsonError(call(c.method, c.target, c.body), c.status, std::string(c.method) + " " + c.target);
    EXPECT_EQ(server().readWorkspace("w"), json::parseJson(R"({"tree": []})"));  // nothing refused was stored
}

TEST_F(WorkspaceApi, HooksStartOnlyWithTheNodesOwnToken) {
    server().putWorkspace("flows", json::parseJson(R"({"tree": [{"namespace": "flows", "id": "g", "type": "group", "children": [
        {"namespace": "flows", "id": "start1", "type": "typed", "typeId": "exec-start", "values": {"hook": "t k&n=1"}},
        {"namespace": "flows", "id": "manual", "type": "typed", "typeId": "exec-start", "values": {"hook": ""}}]}]})"));
    // The token holds a space, & and =, so it must be encoded; a bare & would end the parameter
    // after "t k".
    const Reply started = call("POST", "/workspaces/flows/hook/start1?token=" + queryComponent("t k&n=1"));
    EXPECT_EQ(started.status, 200) << started.body;
    EXPECT_EQ(started.json(), json::parseJson(R"({"ok": true, "started": "start1"})"));

    // t+k decodes to "t k", the start of the right token: a partial match is not enough.
    const struct {
        std::string target;
        int status;
    } refused[] = {
        {"/workspaces/flows/hook/start1?token=t+k", 403},
        {"/workspaces/flows/hook/start1", 403},
        {"/workspaces/flows/hook/manual?token=", 403},
        {"/workspaces/flows/hook/nobody?token=x", 404},
        {"/workspaces/missing/hook/start1?token=x", 404},
    };
    for (const auto& r : refused) expectJsonError(call("POST", r.target), r.status, r.target);
}

TEST_F(WorkspaceApi, OutlinesComeFromTheirFilesPerAgentAndMount) {
    const bj::value outline = json::parseJson(R"({"ok": true, "files": [{"path": "lib/a.dart", "classes": []}]})");
    server().putOutline("agent/1", "src tree", outline);
    // The slash in agent/1 is escaped so that the agent stays one path segment.
    const Reply found = call("GET", "/workspaces/w/agent/" + segment("agent/1") + "/outline?mount=" + queryComponent("src tree") + "&path=lib&lang=dart");
    EXPECT_EQ(found.status, 200);
    EXPECT_EQ(found.json(), outline);

    // The workspace segment may be empty; outlines do not depend on it.
    EXPECT_EQ(call("GET", "/workspaces//agent/" + segment("agent/1") + "/outline?mount=src+tree").status, 200);

    // An agent reads the folder asked for: files at it or below it.
    server().putOutline("bot", "app", json::parseJson(R"({"ok": true, "problems": 1, "files": [
        {"path": "lib/src/a.dart"}, {"path": "lib/src"}, {"path": "lib/srcx/b.dart"}, {"path": "test/c.dart"}, 7]})"));
    // lib/src matches itself and what follows it after a slash, so lib/srcx/b.dart is left out,
    // and so is the entry 7, which has no path. The other keys, such as problems, are passed on
    // unchanged.
    EXPECT_EQ(call("GET", "/workspaces/w/agent/bot/outline?mount=app&path=lib%2Fsrc&lang=dart").json(),
              json::parseJson(R"({"ok": true, "problems": 1, "files": [{"path": "lib/src/a.dart"}, {"path": "lib/src"}]})"));
    // Without a path the entries are not filtered, so the five come back, the 7 among them.
    EXPECT_EQ(call("GET", "/workspaces/w/agent/bot/outline?mount=app&path=&lang=dart").json().at("files").as_array().size(), 5u);

    const Reply missing = call("GET", "/workspaces/w/agent/agent%2F1/outline?mount=other");
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.json().at("ok"), bj::value(false));
    EXPECT_TRUE(missing.json().at("error").is_string());
}

TEST_F(WorkspaceApi, DirectEditsAndHttpSeeTheSameStore) {
    server().putWorkspace("w", json::parseJson(R"({"tree": [], "note": "by test"})"));
    EXPECT_EQ(call("GET", "/workspaces/w").json().at("note"), bj::value("by test"));
    EXPECT_EQ(call("POST", "/workspaces/w", R"({"note": "by client"})").status, 200);
    // Posting replaces the stored bundle as a whole: tree, which the client did not send, is gone.
    EXPECT_EQ(server().readWorkspace("w"), json::parseJson(R"({"note": "by client"})"));
    EXPECT_FALSE(server().readWorkspace("none"));
}

}  // namespace
}  // namespace quorvel::canvas_dev::testing
