// One long session through the real binary: thousands of mixed reads and
// edits, with resources subscribed and unsubscribed in between, against a
// small workspace. Every answer is checked against a model of the workspace
// kept here, the stored workspace must match the model at the end, and the
// program's memory must stay steady.
#include "canvas_test.hpp"

#include "quorvel_core/bundle/bundle_tree.hpp"
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_core/types/catalog/seed_types.hpp"

#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>

using quorvel::test_support::CanvasTest;
namespace bj = boost::json;
namespace qb = quorvel::bundle;
using quorvel::json::parseJson;
using quorvel::json::toJson;
using namespace std::chrono_literals;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Sanitized builds run every call several times slower; they make fewer.
constexpr int kCalls = kSanitized ? 2000 : 10000;
// Allocator pools and caches fill during the first calls; growth is measured
// from there.
constexpr int kWarmUpCalls = kCalls / 10;
constexpr long kAllowedGrowthKb = 32 * 1024;
constexpr int kCallsBetweenPauses = 1000;
constexpr std::size_t kMaxOwnNodes = 40;

const char* const kBase = R"({"version": 1, "types": [],
  "tree": [
    {"namespace": "global", "id": "g", "type": "group", "name": "Группа", "x": 1000, "y": 0, "width": 800, "height": 600, "children": [
      {"namespace": "global", "id": "c1", "type": "typed", "typeId": "note", "name": "Внутри", "x": 10, "y": 10, "values": {"text": "т"}}
    ]},
    {"namespace": "global", "id": "c2", "type": "typed", "typeId": "note", "name": "Снаружи", "x": 0, "y": 0, "values": {"text": "у"}}
  ],
  "edges": [{"namespace": "global", "id": "e0", "start": "global::c1", "end": "global::c2"}]})";
const std::set<std::string> kBaseNodes{"global::g", "global::c1", "global::c2"};
const std::set<std::string> kBaseEdges{"global::e0"};

long residentKb(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    }
    return -1;
}

// What the workspace holds besides its base, as the tools were told.
struct Model {
    struct Node {
        std::string name;
        std::optional<int> n;  // values["n"]; shapes start without values
        std::string parent;    // "" at the top level
    };
    struct Edge {
        std::string start;
        std::string end;
    };
    std::map<std::string, Node> nodes;
    std::map<std::string, Edge> edges;

    void removeNode(const std::string& key) {
        nodes.erase(key);
        std::erase_if(edges, [&](const auto& entry) { return entry.second.start == key || entry.second.end == key; });
    }
};

class Soak : public CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        server->putWorkspace("soak", parseJson(kBase));
    }

    // Sends a request; checks that the answer is one well-formed JSON-RPC
    // success for it and returns its result. Notifications on the way are
    // checked and counted.
    bj::object call(const std::string& method, bj::value params) {
        const bj::value id = ++lastId;
        session().send(method, std::move(params), id);
        const bj::object answer = session().answerTo(id);
        EXPECT_EQ(answer.size(), 3u) << toJson(answer);
        EXPECT_EQ(toJson(answer.at("jsonrpc")), R"("2.0")");
        checkNotifications();
        if (!answer.contains("result")) {
            ADD_FAILURE() << method << ": " << toJson(answer);
            return {};
        }
        return answer.at("result").as_object();
    }

    // A tool's text; `failing` says whether the tool is to report an error.
    std::string tool(const std::string& name, bj::object arguments, bool failing = false) {
        arguments["ws"] = "soak";
        const bj::object result = call("tools/call", bj::object{{"name", name}, {"arguments", std::move(arguments)}});
        if (result.empty()) return "";
        EXPECT_EQ(isError(result), failing) << name << ": " << toJson(result);
        EXPECT_EQ(result.at("content").as_array().size(), 1u);
        EXPECT_EQ(toJson(result.at("content").at(0).at("type")), R"("text")");
        return resultText(result);
    }

    void checkNotifications() {
        for (const auto& message : session().notifications) {
            EXPECT_EQ(message.size(), 3u) << toJson(message);
            EXPECT_EQ(toJson(message.at("method")), R"("notifications/resources/updated")");
            EXPECT_TRUE(everSubscribed.contains(std::string(message.at("params").at("uri").as_string()))) << toJson(message);
        }
        notified += session().notifications.size();
        session().notifications.clear();
    }

    std::string anyOwnNode() {
        auto it = model.nodes.begin();
        std::advance(it, pick(model.nodes.size()));
        return it->first;
    }

    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); }

    void addNode(int i) {
        const bool card = pick(2) == 0;
        const std::string parent = pick(3) == 0 ? "global::g" : "";
        const std::string name = "s" + std::to_string(i);
        bj::object arguments{{"name", name}, {"x", static_cast<int>(pick(2000))}, {"y", static_cast<int>(pick(2000))}};
        if (card) {
            arguments["typeId"] = "note";
            arguments["values"] = bj::object{{"n", i}};
        } else {
            arguments["shape"] = "rect";
        }
        if (!parent.empty()) arguments["parent"] = parent;
        const std::string key = tool("add_node", std::move(arguments));
        ASSERT_TRUE(key.starts_with("global::mcp-")) << key;
        ASSERT_FALSE(model.nodes.contains(key)) << key;
        model.nodes[key] = {name, card ? std::optional<int>(i) : std::nullopt, parent};
    }

    void updateNode(int i) {
        const std::string key = anyOwnNode();
        const std::string name = "u" + std::to_string(i);
        EXPECT_EQ(tool("update_node", {{"key", key}, {"name", name}, {"values", bj::object{{"n", i}}}}), "ок: " + key);
        model.nodes[key].name = name;
        model.nodes[key].n = i;
    }

    void deleteNode() {
        const std::string key = anyOwnNode();
        EXPECT_EQ(tool("delete_node", {{"key", key}}), "удалён " + key);
        model.removeNode(key);
    }

    void addEdge() {
        const std::string start = anyOwnNode();
        const std::string end = anyOwnNode();
        const std::string key = tool("add_edge", {{"start", start}, {"end", end}, {"label", "l"}});
        EXPECT_TRUE(key.starts_with("global::mcp-e")) << key;
        model.edges[key] = {start, end};
    }

    void readScene() {
        const std::string scene = tool("get_scene", {});
        const std::string counts = "узлов: " + std::to_string(kBaseNodes.size() + model.nodes.size()) +
                                   ", рёбер: " + std::to_string(kBaseEdges.size() + model.edges.size());
        EXPECT_EQ(scene.substr(0, scene.find('\n')), counts);
        const std::string key = model.nodes.empty() ? "global::c2" : anyOwnNode();
        EXPECT_NE(scene.find("\n" + key + " | "), std::string::npos) << key;
    }

    void readNode() {
        const std::string key = anyOwnNode();
        const bj::object record = parseJson(tool("get_node", {{"key", key}})).as_object();
        EXPECT_EQ(qb::nodeKey(record), key);
        EXPECT_EQ(toJson(record.at("name")), "\"" + model.nodes[key].name + "\"");
    }

    void readValue() {
        const std::string key = anyOwnNode();
        const auto& n = model.nodes[key].n;
        EXPECT_EQ(tool("node_text", {{"key", key}, {"field", "n"}}), n ? std::to_string(*n) : "") << key;
    }

    void readResource() {
        const std::string key = anyOwnNode();
        const std::string uri = "quorvel://soak/node/" + key;
        const bj::object result = call("resources/read", bj::object{{"uri", uri}});
        if (result.empty()) return;
        const auto& content = result.at("contents").at(0).as_object();
        EXPECT_EQ(toJson(content.at("uri")), "\"" + uri + "\"");
        EXPECT_EQ(qb::nodeKey(parseJson(content.at("text").as_string()).as_object()), key);
    }

    void subscribe(const std::string& uri) {
        EXPECT_EQ(toJson(call("resources/subscribe", bj::object{{"uri", uri}})), "{}");
        subscribed.insert(uri);
        everSubscribed.insert(uri);
        ++subscriptionChanges;
    }

    void unsubscribe(const std::string& uri) {
        EXPECT_EQ(toJson(call("resources/unsubscribe", bj::object{{"uri", uri}})), "{}");
        subscribed.erase(uri);
        ++subscriptionChanges;
    }

    void toggleSubscription() {
        static const std::vector<std::string> uris{"quorvel://soak", "quorvel://soak/bundle", "quorvel://soak/node/global::g"};
        const std::string uri = uris[pick(uris.size())];
        if (subscribed.contains(uri)) return unsubscribe(uri);
        subscribe(uri);
    }

    // One call of a kind picked at random.
    void step(int i) {
        const std::size_t roll = pick(100);
        const bool roomForMore = model.nodes.size() < kMaxOwnNodes;
        if (model.nodes.size() < 2 || (roll < 12 && roomForMore)) return addNode(i);
        if (roll < 24) return updateNode(i);
        if (roll < 30 && model.nodes.size() > 5) return deleteNode();
        if (roll < 38) return addEdge();
        if (roll < 52) return readScene();
        if (roll < 64) return readNode();
        if (roll < 72) return readValue();
        if (roll < 80) return readResource();
        if (roll < 84) {
            EXPECT_EQ(tool("get_node", {{"key", "global::missing"}}, true), "нет узла global::missing");
            return;
        }
        if (roll < 87) {
            EXPECT_EQ(tool("list_workspaces", {}), "soak");
            return;
        }
        if (roll < 90) {
            const std::string types = tool("types", {});
            EXPECT_EQ(std::count(types.begin(), types.end(), '\n') + 1, static_cast<long>(seedTypeCount));
            return;
        }
        if (roll < 94) return toggleSubscription();
        EXPECT_EQ(toJson(call("ping", bj::object{})), "{}");
    }

    // The stored workspace holds the base and exactly what the model holds.
    void expectStoredMatchesModel() {
        const bj::object stored = server->readWorkspace("soak")->as_object();
        std::set<std::string> keys;
        for (const auto& entry : qb::flattenTree(*qb::treeOf(stored))) keys.insert(qb::nodeKey(*entry.node));
        std::set<std::string> expected = kBaseNodes;
        for (const auto& [key, node] : model.nodes) {
            expected.insert(key);
            const bj::object* record = qb::findNode(stored, key);
            if (!record) continue;
            EXPECT_EQ(toJson(record->at("name")), "\"" + node.name + "\"") << key;
            EXPECT_EQ(qb::parentKeyOf(stored, key), node.parent) << key;
        }
        EXPECT_EQ(keys, expected);

        std::map<std::string, std::pair<std::string, std::string>> edges;
        for (const auto& edge : stored.at("edges").as_array()) {
            const auto& record = edge.as_object();
            edges[qb::nodeKey(record)] = {std::string(record.at("start").as_string()), std::string(record.at("end").as_string())};
        }
        std::map<std::string, std::pair<std::string, std::string>> expectedEdges{{"global::e0", {"global::c1", "global::c2"}}};
        for (const auto& [key, edge] : model.edges) expectedEdges[key] = {edge.start, edge.end};
        EXPECT_EQ(edges, expectedEdges);
    }

    std::mt19937 random{20261215};
    Model model;
    std::set<std::string> subscribed;
    std::set<std::string> everSubscribed;
    std::size_t seedTypeCount = quorvel::types::seedTypes().size();
    std::size_t notified = 0;
    int subscriptionChanges = 0;
    int lastId = 0;
};

TEST_F(Soak, ThousandsOfMixedCallsKeepAnswersRightAndMemorySteady) {
    const auto started = std::chrono::steady_clock::now();
    call("initialize", bj::object{{"protocolVersion", "2024-11-05"}});
    const int pid = session().process().pid();
    const long startKb = residentKb(pid);
    long warmKb = 0;
    for (int i = 1; i <= kCalls && !HasFatalFailure(); ++i) {
        step(i);
        if (i == kWarmUpCalls) warmKb = residentKb(pid);
        // Calls follow each other faster than the room's news settle; a
        // pause now and then lets notifications out between answers.
        if (i % kCallsBetweenPauses == 0) {
            session().collectNotifications(500ms);
            checkNotifications();
        }
    }
    const long endKb = residentKb(pid);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    expectStoredMatchesModel();
    // Subscriptions still work: the next change is reported.
    if (!subscribed.contains("quorvel://soak")) subscribe("quorvel://soak");
    updateNode(kCalls + 1);
    session().collectNotifications(2s);
    EXPECT_FALSE(session().notifications.empty());
    checkNotifications();

    RecordProperty("calls", kCalls);
    RecordProperty("seconds", std::to_string(seconds));
    RecordProperty("rss_start_kb", std::to_string(startKb));
    RecordProperty("rss_after_warm_up_kb", std::to_string(warmKb));
    RecordProperty("rss_end_kb", std::to_string(endKb));
    std::cout << "soak: " << kCalls << " calls (" << subscriptionChanges << " subscription changes, " << notified
              << " notifications) in " << seconds << " s; VmRSS of quorvel_mcp " << startKb << " kB at start, " << warmKb
              << " kB after " << kWarmUpCalls << " calls, " << endKb << " kB at the end"
              << (kSanitized ? " (sanitized build: no bound)" : "") << "\n";
    ASSERT_GT(startKb, 0);
    if (!kSanitized) {
        EXPECT_LE(endKb - warmKb, kAllowedGrowthKb);
    }
}

}  // namespace
