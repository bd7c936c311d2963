/*
 * Answers MCP messages for all connected peers, in the legacy era with its session and in the
 * modern era where each request stands alone. handle() sorts out notifications, works out era and
 * revision, and passes a Call to dispatch(), which looks the method up in methodTable(), awaits it
 * and wraps its result in the JSON-RPC envelope. Methods report request-level failures by throwing
 * RpcError, which handle() turns into an error answer; a failed tool call is instead an ordinary
 * result marked isError. The shared state is the peer table, which initialize() fills in with the
 * revision and the app view choice that later legacy requests use.
 */
#include "quorvel_mcp/mcp_server.hpp"

#include "quorvel_core/json/text_form.hpp"
#include "quorvel_mcp/app_view/app_extension.hpp"
#include "quorvel_mcp/app_view/view_resource.hpp"
#include "quorvel_mcp/failure_text.hpp"
#include "quorvel_mcp/jsonrpc.hpp"
#include "quorvel_mcp/mcp_error.hpp"
#include "quorvel_mcp/prompt.hpp"
#include "quorvel_mcp/protocol/modern_result.hpp"
#include "quorvel_mcp/resource_templates.hpp"
#include "quorvel_mcp/resource_uri.hpp"
#include "quorvel_mcp/tool_table.hpp"

namespace quorvel::mcp {
namespace {

namespace bj = boost::json;
using jsonrpc::RpcError;

// Has static lifetime because objectAt() and requestCapabilities() return references to it.
const bj::object kEmpty;

// "params" (or "arguments") as an object: absent or null reads as empty; any
// other kind of value is refused, since the method could not read it.
const bj::object& objectAt(const bj::object& holder, std::string_view key) {
    const bj::value* value = holder.if_contains(key);
    if (!value || value->is_null()) return kEmpty;
    if (!value->is_object()) throw RpcError{jsonrpc::kInvalidParams, std::string(key) + ": нужен объект"};
    return value->get_object();
}

std::string textAt(const bj::object& holder, std::string_view key) {
    // An absent key reads as empty text, so a call without a "name" goes on to the lookup and
    // fails there as an unknown name.
    const bj::value* value = holder.if_contains(key);
    return value ? json::textForm(*value) : std::string();
}

bj::object wrapped(std::string_view key, bj::value value) {
    bj::object result;
    result[key] = std::move(value);
    return result;
}

// {key: [each entry's listing]}: the answer of prompts/list.
template <typename Entry>
bj::object listing(std::string_view key, const std::vector<Entry>& entries, const RevisionFeatures& features) {
    bj::array list;
    for (const Entry& entry : entries) list.push_back(entry.toJson(features));
    return wrapped(key, std::move(list));
}

// The workspace of a subscription's URI; invalid params for a URI of another kind.
std::string subscribedWorkspace(const std::string& uri) {
    // Callers use this as a check too: it throws before anything is registered or removed.
    std::optional<ResourceUri> parsed = parseResourceUri(uri);
    if (!parsed) throw RpcError{jsonrpc::kInvalidParams, "не наш ресурс: " + uri};
    return std::move(parsed->ws);
}

// The error answer of a failed read: an McpError's own message under
// `expectedCode`, anything else as a server error after `prefix`.
RpcError rpcFailure(const std::exception_ptr& failure, int expectedCode, std::string_view prefix) {
    // Rethrown only to sort the failure by type. With `expectedCode` -32602, an McpError keeps its
    // text under -32602, while a network failure becomes -32000 with the prefix in front.
    try {
        std::rethrow_exception(failure);
    } catch (const McpError& error) {
        return RpcError{expectedCode, error.what()};
    } catch (...) {
        return RpcError{jsonrpc::kServerError, std::string(prefix) + failureText(std::current_exception())};
    }
}

// {"content": [image?, {"type": "text", "text": text}]}: "text" is the last
// value. An image goes first, so that the text, kept apart, stays last.
bj::object toolResult(std::string text, const std::optional<ToolImage>& image = std::nullopt) {
    bj::array content;
    if (image)
        content.push_back(bj::object{{"type", "image"}, {"data", image->base64}, {"mimeType", image->mimeType}});
    bj::object item;
    item["type"] = "text";
    item["text"] = std::move(text);
    content.push_back(std::move(item));
    bj::object result;
    result["content"] = std::move(content);
    return result;
}

bj::object capabilities(bool appView) {
    bj::object capabilities;
    capabilities["tools"] = bj::object();
    capabilities["resources"] = bj::object{{"subscribe", true}};
    capabilities["prompts"] = bj::object();
    // Announced only when this client is shown app views, so other clients get the same answer as
    // if the extension did not exist.
    if (appView) capabilities["extensions"] = app_view::serverExtensions();
    return capabilities;
}

// The client's capabilities as a request of the modern era carries them.
const bj::object& requestCapabilities(const bj::object& message) {
    // The path is params, _meta, then the capabilities key. A step that is missing or not an
    // object ends in kEmpty, so a badly formed declaration counts as declaring nothing and does
    // not fail the request.
    const bj::value* params = message.if_contains("params");
    const bj::value* meta = params && params->is_object() ? params->get_object().if_contains("_meta") : nullptr;
    const bj::value* declared = meta && meta->is_object() ? meta->get_object().if_contains(kClientCapabilitiesKey) : nullptr;
    return declared && declared->is_object() ? declared->get_object() : kEmpty;
}

bj::array textList(const std::vector<std::string_view>& texts) {
    bj::array list;
    for (std::string_view text : texts) list.emplace_back(text);
    return list;
}

RpcError unsupportedVersion(const std::string& requested) {
    bj::object data;
    // The client gets the modern revisions it could retry with next to the one it asked for.
    data["supported"] = textList(modernRevisionTexts());
    data["requested"] = requested;
    return RpcError{jsonrpc::kUnsupportedProtocolVersion, "версия протокола не поддерживается: " + requested,
                    bj::value(std::move(data))};
}

// Lists that are the same for every user and change only with the program.
constexpr CacheHint kStaticList{.ttlMs = 3'600'000, .scope = "public"};
// Workspace data read through the user's token, and changing at any time:
// subscriptions tell of changes.
constexpr CacheHint kLiveData{.ttlMs = 0, .scope = "private"};

}  // namespace

// Where a method answers: the legacy session, the modern era or both, and
// the cache hint of its modern results.
struct McpServer::MethodEntry {
    // A pointer to the member coroutine that dispatch() calls on this server.
    Method method;
    bool legacy;
    bool modern;
    // Stays empty for methods whose result has no cache hint, such as tools/call; legacy answers
    // do not use it.
    std::optional<CacheHint> cache = std::nullopt;
};

McpServer::McpServer(boost::asio::any_io_executor executor, QuorvelApi& api, RoomWatcher& room,
                     std::chrono::steady_clock::duration pollInterval)
    : executor_(std::move(executor)), api_(api), bundles_(api), room_(room), pollInterval_(pollInterval) {}

const std::map<std::string, McpServer::MethodEntry, std::less<>>& McpServer::methodTable() {
    // The modern era drops the handshake, ping and the subscribe methods
    // (subscriptions/listen takes their place).
    static const std::map<std::string, MethodEntry, std::less<>> table{
        {"initialize", {&McpServer::initialize, true, false}},
        {"ping", {&McpServer::ping, true, false}},
        {"server/discover", {&McpServer::discover, false, true, kStaticList}},
        {"tools/list", {&McpServer::listTools, true, true, kStaticList}},
        {"tools/call", {&McpServer::answerToolCall, true, true}},
        {"resources/list", {&McpServer::answerResourceList, true, true, kLiveData}},
        {"resources/read", {&McpServer::answerResourceRead, true, true, kLiveData}},
        {"resources/templates/list", {&McpServer::listResourceTemplates, true, true, kStaticList}},
        {"resources/subscribe", {&McpServer::answerSubscribe, true, false}},
        {"resources/unsubscribe", {&McpServer::answerUnsubscribe, true, false}},
        {"prompts/list", {&McpServer::listPrompts, true, true, kStaticList}},
        {"prompts/get", {&McpServer::answerPromptGet, true, true}},
    };
    return table;
}

PeerId McpServer::connect(MessageWriter write) {
    const PeerId peer = nextPeer_++;
    // The session revision stays unset until initialize() succeeds; until then handle() treats the
    // peer's legacy requests as the oldest revision.
    peers_.emplace(peer, Peer{std::move(write), std::nullopt, {}});
    return peer;
}

void McpServer::disconnect(PeerId peer) {
    // Subscriptions name their peer by id, so they go before the peer does; otherwise a later
    // change could still be matched to a peer that is gone.
    dropSubscriptionsWhere([&](const Subscription& subscription) { return subscription.peer == peer; });
    peers_.erase(peer);
}

bool McpServer::listening(PeerId peer) const {
    const auto found = peers_.find(peer);
    return found != peers_.end() && !found->second.listens.empty();
}

std::optional<Revision> McpServer::sessionRevision(PeerId peer) const {
    const auto found = peers_.find(peer);
    return found == peers_.end() ? std::nullopt : found->second.session;
}

boost::asio::awaitable<std::optional<Reply>> McpServer::handle(const bj::object& message, PeerId peer) {
    const bj::value* idValue = message.if_contains("id");
    // A missing id is turned into null here, so from this point on a request without an id and one
    // with a null id are treated alike.
    const bj::value id = idValue ? *idValue : bj::value(nullptr);
    const bj::value* methodValue = message.if_contains("method");
    // A missing or null method becomes empty text, which matches no table entry and is handled in
    // dispatch() like any unknown method.
    const std::string method = methodValue && !methodValue->is_null() ? json::textForm(*methodValue) : "";
    // Tested before the era, so a notification gets no answer even when its _meta is malformed or
    // names an unknown revision.
    if (method.starts_with("notifications/")) {
        noteNotification(method, message, peer);
        co_return std::nullopt;
    }

    const RequestEra era = requestEraOf(message);
    std::optional<RpcError> failure;
    if (era.kind == RequestEra::Kind::malformed) failure = RpcError{jsonrpc::kInvalidParams, era.problem};
    if (era.kind == RequestEra::Kind::unsupported) failure = unsupportedVersion(era.version);
    if (!failure) {
        // A modern request brings its own revision, and the dereference relies on requestEraOf()
        // calling a request modern only when its version parses. A legacy request takes the
        // revision agreed in initialize, or 2024-11-05 before that.
        const Revision revision = era.kind == RequestEra::Kind::modern
                                      ? *parseRevision(era.version)
                                      : sessionRevision(peer).value_or(Revision::v2024_11_05);
        const Call call{message, revision, peer, showsAppViews(era, revision, message, peer)};
        try {
            // Only RpcError is turned into an answer here. Any other exception leaves the
            // coroutine and is the caller's to handle, so methods convert the failures they
            // expect.
            co_return co_await dispatch(id, method, call);
        } catch (const RpcError& error) {
            failure = error;
        }
    }
    co_return jsonrpc::error(id, failure->code, std::move(failure->message), std::move(failure->data));
}

// The oldest revision knows no extensions: its clients see the server as it
// always was, whatever they declare.
bool McpServer::showsAppViews(const RequestEra& era, Revision revision, const bj::object& message,
                              PeerId peer) const {
    if (revision == Revision::v2024_11_05) return false;
    // A modern request declares its capabilities itself, whatever the peer may have agreed
    // earlier; a legacy one relies on what initialize() stored.
    if (era.kind == RequestEra::Kind::modern) return app_view::declaresAppView(requestCapabilities(message));
    const auto found = peers_.find(peer);
    return found != peers_.end() && found->second.appView;
}

boost::asio::awaitable<std::optional<Reply>> McpServer::dispatch(const bj::value& id, std::string_view method,
                                                                 const Call& call) {
    const bool modern = featuresOf(call.revision).modern;
    // Handled ahead of the table because it yields no ordinary reply. In a legacy session the same
    // name falls through to the lookup and is refused as an unknown method.
    if (modern && method == "subscriptions/listen") {
        co_await openListen(call);
        co_return std::nullopt;
    }
    const auto entry = methodTable().find(method);
    // A method of the other era is answered just like one that does not exist: a modern "ping"
    // gets -32601, as does a legacy "server/discover".
    if (entry == methodTable().end() || !(modern ? entry->second.modern : entry->second.legacy)) {
        // Without an id there is nothing to tie an error to, so the message is dropped silently.
        if (id.is_null()) co_return std::nullopt;
        throw RpcError{jsonrpc::kMethodNotFound, "нет метода " + std::string(method)};
    }
    Reply result = co_await (this->*entry->second.method)(call);
    // Has to run before the envelope is built, while the tree is still the bare result.
    if (modern) result = modernResult(std::move(result), entry->second.cache, version);
    // The result is the envelope's last member, so a text kept apart
    // stays the last value of the whole answer.
    result.tree = jsonrpc::success(id, std::move(result.tree));
    co_return result;
}

void McpServer::noteNotification(std::string_view method, const bj::object& message, PeerId peer) {
    // Other notifications, "notifications/initialized" among them, need no action and are ignored.
    if (method != "notifications/cancelled") return;
    const bj::value* params = message.if_contains("params");
    const bj::value* requestId = params && params->is_object() ? params->get_object().if_contains("requestId") : nullptr;
    // The id is handed over as a JSON value, since a request id may be a number or a string.
    if (requestId) closeListen(peer, *requestId);
}

boost::asio::awaitable<Reply> McpServer::initialize(const Call& call) {
    const bj::object& params = objectAt(call.message, "params");
    const bj::value* requested = params.if_contains("protocolVersion");
    // Checked before any state changes, so a refused initialize leaves the peer as it was.
    if (!requested || !requested->is_string())
        throw RpcError{jsonrpc::kInvalidParams, "initialize: нужна строка protocolVersion"};
    const Revision revision = negotiatedLegacyRevision(requested->get_string());
    const bj::value* declared = params.if_contains("capabilities");
    // The same rule as in showsAppViews(): under the oldest revision a declared app view is
    // ignored, both in what is stored and in the capabilities sent back.
    const bool appView = revision != Revision::v2024_11_05 && declared && declared->is_object() &&
                         app_view::declaresAppView(declared->get_object());
    const auto peer = peers_.find(call.peer);
    // The peer may have disconnected already; the answer is then still built, but nothing is
    // stored. A repeated initialize overwrites both values.
    if (peer != peers_.end()) {
        peer->second.session = revision;
        peer->second.appView = appView;
    }
    bj::object serverInfo;
    serverInfo["name"] = "quorvel";
    serverInfo["version"] = version;
    bj::object result;
    result["protocolVersion"] = revisionText(revision);
    result["capabilities"] = capabilities(appView);
    result["serverInfo"] = std::move(serverInfo);
    co_return result;
}

boost::asio::awaitable<Reply> McpServer::discover(const Call& call) {
    bj::object result;
    // Lists the revisions from spokenRevisionTexts(), while the error in unsupportedVersion()
    // names just the modern ones.
    result["supportedVersions"] = textList(spokenRevisionTexts());
    result["capabilities"] = capabilities(call.appView);
    co_return result;
}

boost::asio::awaitable<Reply> McpServer::ping(const Call&) { co_return bj::object(); }

boost::asio::awaitable<Reply> McpServer::listTools(const Call& call) {
    const RevisionFeatures features = featuresOf(call.revision);
    bj::array tools;
    // Two filters apply: the revision's features choose the table, then offeredTo() leaves out
    // tools this client may not see. callTool() repeats both, so a tool that is not listed cannot
    // be called by name either.
    for (const McpTool& tool : mcpTools(features))
        if (tool.offeredTo(call.appView)) tools.push_back(tool.toJson(features, call.appView));
    co_return wrapped("tools", std::move(tools));
}

boost::asio::awaitable<Reply> McpServer::answerToolCall(const Call& call) {
    const bj::object& params = objectAt(call.message, "params");
    const std::string name = textAt(params, "name");
    // Read outside the try block: arguments of the wrong kind become a JSON-RPC error with -32602,
    // whereas failures of the tool itself become a result the assistant can read.
    const bj::object& arguments = objectAt(params, "arguments");
    std::string failure;
    try {
        const ToolText text = co_await callTool(name, arguments, featuresOf(call.revision), call.appView);
        // The tree gets an empty text as its last value, after the image if there is one, and the
        // real text travels beside it in pieces.
        co_return Reply::withText(toolResult(std::string(), text.image()), text.pieces());
    } catch (const McpError& error) {
        // An McpError is written for the assistant and goes out unchanged; other failures get a
        // prefix and the wording of failureText().
        failure = error.what();
    } catch (...) {
        failure = "ошибка: " + failureText(std::current_exception());
    }
    bj::object result = toolResult(std::move(failure));
    // Marks the failure inside a successful JSON-RPC answer, so the client hands the text to the
    // assistant instead of treating the request as broken.
    result["isError"] = true;
    co_return result;
}

boost::asio::awaitable<ToolText> McpServer::callTool(std::string_view name, const bj::object& arguments,
                                                    RevisionFeatures features, bool appView) {
    const McpTool* tool = findTool(name, features);
    if (!tool || !tool->offeredTo(appView)) throw McpError("нет инструмента " + std::string(name));
    ToolContext context = toolContext();
    // Awaited here and not merely passed on, since the handler works on `context`, which lives in
    // this coroutine's frame.
    co_return co_await tool->handler(context, arguments);
}

boost::asio::awaitable<Reply> McpServer::answerResourceList(const Call& call) {
    std::optional<RpcError> failure;
    try {
        const RevisionFeatures features = featuresOf(call.revision);
        bj::array resources = co_await listResources(features);
        // Added after the workspace's own resources, and only for clients that are shown app
        // views.
        if (call.appView) resources.push_back(app_view::viewResourceListing(features));
        co_return wrapped("resources", std::move(resources));
    } catch (...) {
        failure = RpcError{jsonrpc::kServerError, "ресурсы: " + failureText(std::current_exception())};
    }
    // Reached only after a failure, since the try block returns on success. Every failure of the
    // listing, an McpError included, is reported as -32000.
    throw *failure;
}

boost::asio::awaitable<Reply> McpServer::answerResourceRead(const Call& call) {
    // Stays outside the try block, so that params of the wrong kind keep their own -32602 and do
    // not pass through rpcFailure(), which would report them as a server error.
    const bj::object& params = objectAt(call.message, "params");
    std::exception_ptr failure;
    try {
        const std::string uri = textAt(params, "uri");
        Reply content = co_await readResource(uri, call.appView);
        bj::array contents;
        contents.push_back(std::move(content.tree));
        // Only the tree is replaced; the rest of the Reply, such as a text kept apart, goes out as
        // readResource() returned it. The entry is the last value of the new tree as well.
        content.tree = wrapped("contents", std::move(contents));
        co_return content;
    } catch (...) {
        failure = std::current_exception();
    }
    // The modern era reports a resource it cannot read as invalid params.
    const int expected = featuresOf(call.revision).modern ? jsonrpc::kInvalidParams : jsonrpc::kResourceError;
    // For a failed read with an McpError the code is -32602 in the modern era and -32002 in a
    // legacy session; other failures give -32000 in both.
    throw rpcFailure(failure, expected, "ресурс: ");
}

boost::asio::awaitable<Reply> McpServer::listResourceTemplates(const Call& call) {
    co_return wrapped("resourceTemplates", resourceTemplates(featuresOf(call.revision)));
}

boost::asio::awaitable<Reply> McpServer::answerSubscribe(const Call& call) {
    std::string uri = textAt(objectAt(call.message, "params"), "uri");
    // Taken while `uri` is still whole, as the next line moves it away. A foreign URI throws here,
    // before the subscription exists.
    std::string ws = subscribedWorkspace(uri);
    Subscription subscription{std::move(uri), std::move(ws), call.peer, std::nullopt};
    co_await subscribe(std::move(subscription));
    co_return bj::object();
}

boost::asio::awaitable<Reply> McpServer::answerUnsubscribe(const Call& call) {
    const std::string uri = textAt(objectAt(call.message, "params"), "uri");
    // Called for its check alone: a URI that is not ours is refused with invalid params, not
    // accepted as if something had been removed.
    subscribedWorkspace(uri);
    unsubscribe(uri, call.peer);
    co_return bj::object();
}

boost::asio::awaitable<Reply> McpServer::listPrompts(const Call& call) {
    co_return listing("prompts", mcpPrompts(), featuresOf(call.revision));
}

boost::asio::awaitable<Reply> McpServer::answerPromptGet(const Call& call) {
    const bj::object& params = objectAt(call.message, "params");
    const bj::object& arguments = objectAt(params, "arguments");
    std::exception_ptr failure;
    try {
        const std::string name = textAt(params, "name");
        co_return co_await getPrompt(name, arguments);
    } catch (...) {
        failure = std::current_exception();
    }
    // An unknown prompt name arrives as an McpError and gives -32602; an unexpected failure while
    // the prompt is being built gives -32000 with the prefix.
    throw rpcFailure(failure, jsonrpc::kInvalidParams, "подсказка: ");
}

boost::asio::awaitable<bj::object> McpServer::getPrompt(std::string_view name, const bj::object& arguments) {
    const McpPrompt* prompt = findPrompt(name);
    if (!prompt) throw McpError("нет подсказки " + std::string(name));
    ToolContext context = toolContext();
    const PromptArguments promptArguments(name, arguments);
    // Both locals are passed to build(), so it is awaited here to keep them alive until the prompt
    // is done.
    co_return co_await prompt->build(context, promptArguments);
}

}  // namespace quorvel::mcp
