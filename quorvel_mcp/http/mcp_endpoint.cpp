/*
 * Answers MCP over HTTP for one McpServer, in two ways. A modern request gets a peer of its own,
 * connected for that request or for the event stream it opens. Legacy clients first post
 * initialize, which stores a Session under a random id; later requests carry that id and share the
 * session's peer, and a GET attaches an event stream for messages from the server. The sessions_
 * map is the shared state, and one coroutine may change it while another is suspended.
 */
#include "quorvel_mcp/http/mcp_endpoint.hpp"

#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_mcp/http/header_value.hpp"
#include "quorvel_mcp/jsonrpc.hpp"
#include "quorvel_mcp/protocol/batch.hpp"
#include "quorvel_mcp/protocol/request_era.hpp"
#include "quorvel_mcp/stdio/answer_line.hpp"

#include <array>
#include <random>

namespace quorvel::mcp::http {
namespace {

namespace asio = boost::asio;
namespace bj = boost::json;
using Clock = std::chrono::steady_clock;

// A session nobody used for this long is forgotten when room is needed.
constexpr auto kIdleSession = std::chrono::hours(1);

HttpAnswer errorAnswer(int status, int code, std::string message, const bj::value& id = nullptr) {
    return HttpAnswer{status, json::toJson(jsonrpc::error(id, code, std::move(message))), {}, nullptr};
}

HttpAnswer headerMismatch(const bj::object& request, std::string message) {
    const bj::value* id = request.if_contains("id");
    return errorAnswer(400, jsonrpc::kHeaderMismatch, std::move(message), id ? *id : bj::value(nullptr));
}

// Reuses the stdio form of the answer and cuts its last character, so joined() must not return an
// empty text.
std::string answerText(Reply reply) {
    std::string text = outputLineOf(std::move(reply)).joined();
    text.pop_back();
    return text;
}

// The status of an answered request: the modern era sends a version it does
// not speak and a method it does not know back with 400 and 404.
int statusOf(const bj::object& answer) {
    const bj::value* error = answer.if_contains("error");
    // Other errors keep status 200: the HTTP exchange worked, and the failure is told in the body.
    if (!error || !error->is_object()) return 200;
    const bj::value* code = error->get_object().if_contains("code");
    if (!code || !code->is_int64()) return 200;
    if (code->get_int64() == jsonrpc::kUnsupportedProtocolVersion) return 400;
    if (code->get_int64() == jsonrpc::kMethodNotFound) return 404;
    return 200;
}

std::optional<std::string> textAt(const bj::object& request, std::string_view key) {
    const bj::value* params = request.if_contains("params");
    const bj::value* value = params && params->is_object() ? params->get_object().if_contains(key) : nullptr;
    if (!value || !value->is_string()) return std::nullopt;
    return std::string(value->get_string());
}

// What Mcp-Name mirrors for the methods that name something.
std::optional<std::string> namedInBody(std::string_view method, const bj::object& request) {
    if (method == "tools/call" || method == "prompts/get") return textAt(request, "name");
    if (method == "resources/read") return textAt(request, "uri");
    return std::nullopt;
}

// The headers a modern request mirrors from its body must match it.
std::optional<std::string> headerMismatchOf(const McpHeaders& headers, const bj::object& request) {
    // Relies on params._meta holding the version as a string, so postModern calls this only for
    // requests that requestEraOf did not find malformed.
    const bj::value* version = request.at("params").at("_meta").get_object().if_contains(kProtocolVersionKey);
    if (!headers.protocolVersion || *headers.protocolVersion != version->get_string())
        return "MCP-Protocol-Version не совпадает с _meta";
    const bj::value* method = request.if_contains("method");
    const std::string_view bodyMethod = method && method->is_string() ? std::string_view(method->get_string()) : "";
    if (!headers.mcpMethod || *headers.mcpMethod != bodyMethod) return "Mcp-Method не совпадает с method";
    const std::optional<std::string> named = namedInBody(bodyMethod, request);
    // Also taken when the body should name something but does not: no header check applies, and
    // the request goes on to the server.
    if (!named) return std::nullopt;
    const std::optional<std::string> mirrored =
        headers.mcpName ? mirroredHeaderValue(*headers.mcpName) : std::nullopt;
    // A missing header and one that does not decode are both treated as a mismatch.
    if (!mirrored || *mirrored != *named) return "Mcp-Name не совпадает с телом запроса";
    return std::nullopt;
}

}  // namespace

McpEndpoint::McpEndpoint(asio::any_io_executor executor, McpServer& server, std::size_t maxSessions)
    : executor_(std::move(executor)), server_(server), maxSessions_(maxSessions) {}

// The session peers' callbacks capture this, so they are disconnected while the members still
// exist.
McpEndpoint::~McpEndpoint() { closeAll(); }

asio::awaitable<HttpAnswer> McpEndpoint::answer(const McpHeaders& headers, const std::string& body) {
    if (headers.method == "POST") co_return co_await post(headers, body);
    if (!headers.sessionId) {
        // The modern era has no GET stream and no session to end.
        HttpAnswer refused{405, {}, {{"Allow", "POST"}}, nullptr};
        co_return refused;
    }
    Session* session = sessionOf(*headers.sessionId);
    if (!session) co_return errorAnswer(404, jsonrpc::kInvalidRequest, "сессия не найдена");
    if (headers.method == "GET") co_return openSessionStream(*session);
    // Reached by DELETE and by any other method that is not POST or GET.
    co_return endSession(*headers.sessionId);
}

asio::awaitable<HttpAnswer> McpEndpoint::post(const McpHeaders& headers, const std::string& body) {
    bj::value message;
    if (!json::tryParseJson(body, message)) co_return errorAnswer(400, jsonrpc::kParseError, "тело не JSON");
    if (!message.is_object() && !message.is_array())
        co_return errorAnswer(400, jsonrpc::kInvalidRequest, "тело не запрос и не пакет");
    // Malformed modern requests go this way too, while an array is handled as legacy and so needs
    // a session.
    if (message.is_object() && requestEraOf(message.get_object()).kind != RequestEra::Kind::legacy)
        co_return co_await postModern(headers, message.get_object());

    if (headers.sessionId) {
        Session* session = sessionOf(*headers.sessionId);
        if (!session) co_return errorAnswer(404, jsonrpc::kInvalidRequest, "сессия не найдена");
        // Without the header the revision agreed at initialize holds; a header that does not parse
        // leaves version empty and is refused.
        const auto version = headers.protocolVersion ? parseRevision(*headers.protocolVersion) : session->revision;
        if (!version || featuresOf(*version).modern)
            co_return errorAnswer(400, jsonrpc::kInvalidRequest, "MCP-Protocol-Version не той версии");
        co_return co_await postToSession(*session, headers, message);
    }
    const bool initialize = message.is_object() && message.get_object().if_contains("method") &&
                            message.get_object().at("method") == "initialize";
    if (!initialize) co_return errorAnswer(400, jsonrpc::kInvalidRequest, "нужен заголовок Mcp-Session-Id");
    co_return co_await postInitialize(message.get_object());
}

asio::awaitable<HttpAnswer> McpEndpoint::postModern(const McpHeaders& headers, const bj::object& request) {
    // Only requests mirror their body into headers; a notification is taken as it is.
    const bool mirrored = request.contains("id") && requestEraOf(request).kind != RequestEra::Kind::malformed;
    if (mirrored) {
        if (auto mismatch = headerMismatchOf(headers, request)) co_return headerMismatch(request, *mismatch);
    }
    // Made before the request runs, so messages the server sends while answering wait in the queue
    // and are not lost if the answer turns into a stream.
    auto events = std::make_shared<EventStream>(executor_);
    const PeerId peer = server_.connect([events](const bj::object& message) { events->push(json::toJson(message)); });
    std::optional<Reply> reply = co_await answerRequest(server_, peer, request);
    // The stream is the whole answer here and the reply is not sent; the peer stays connected
    // until the stream closes.
    if (server_.listening(peer)) {
        events->setOnClosed([this, peer] { server_.disconnect(peer); });
        HttpAnswer stream{200, {}, {}, events};
        co_return stream;
    }
    server_.disconnect(peer);
    if (!reply) co_return HttpAnswer{202, {}, {}, nullptr};
    // Read before the next line moves the reply away.
    const int status = statusOf(reply->tree);
    co_return HttpAnswer{status, answerText(std::move(*reply)), {}, nullptr};
}

asio::awaitable<HttpAnswer> McpEndpoint::postInitialize(const bj::object& request) {
    // Idle sessions are dropped only when the map is full, and the second check refuses the client
    // if that freed nothing.
    if (sessions_.size() >= maxSessions_) forgetIdleSessions();
    if (sessions_.size() >= maxSessions_) co_return errorAnswer(503, jsonrpc::kServerError, "слишком много сессий");
    std::string id = newSessionId();
    // Looks the session up anew for each message, as it may have ended meanwhile. Messages sent
    // before the emplace below, or while no GET stream is open, are dropped.
    const PeerId peer = server_.connect([this, id](const bj::object& message) {
        Session* session = sessionOf(id);
        if (session && session->events) session->events->push(json::toJson(message));
    });
    std::optional<Reply> reply = co_await answerRequest(server_, peer, request);
    // No revision means initialize agreed on none: the peer is let go and the client gets the
    // reply without a session id.
    const std::optional<Revision> revision = server_.sessionRevision(peer);
    if (!revision) {
        server_.disconnect(peer);
        co_return HttpAnswer{200, reply ? answerText(std::move(*reply)) : std::string(), {}, nullptr};
    }
    sessions_.emplace(id, Session{peer, *revision, nullptr, Clock::now()});
    co_return HttpAnswer{200, answerText(std::move(*reply)), {{"Mcp-Session-Id", id}}, nullptr};
}

asio::awaitable<HttpAnswer> McpEndpoint::postToSession(Session& session, const McpHeaders&, const bj::value& message) {
    session.lastUsed = Clock::now();
    // Copied because the session may be erased during the co_await below, which would leave the
    // reference dangling.
    const PeerId peer = session.peer;
    if (message.is_array()) {
        std::optional<std::string> answers = co_await answerBatch(server_, peer, message.get_array());
        if (!answers) co_return HttpAnswer{202, {}, {}, nullptr};
        co_return HttpAnswer{200, std::move(*answers), {}, nullptr};
    }
    std::optional<Reply> reply = co_await answerRequest(server_, peer, message.get_object());
    if (!reply) co_return HttpAnswer{202, {}, {}, nullptr};
    co_return HttpAnswer{200, answerText(std::move(*reply)), {}, nullptr};
}

HttpAnswer McpEndpoint::openSessionStream(Session& session) {
    session.lastUsed = Clock::now();
    // One stream a session: a new one replaces the old.
    if (session.events) session.events->close();
    auto events = std::make_shared<EventStream>(executor_);
    const PeerId peer = session.peer;
    // Holds the stream as a raw pointer, used only for comparison: a shared_ptr would make the
    // stream own itself. The comparison lets a late close of an old stream leave a newer one in
    // place.
    events->setOnClosed([this, peer, stream = events.get()] {
        for (auto& [id, each] : sessions_)
            if (each.peer == peer && each.events.get() == stream) each.events.reset();
    });
    session.events = events;
    return HttpAnswer{200, {}, {}, events};
}

HttpAnswer McpEndpoint::endSession(std::string_view id) {
    const auto found = sessions_.find(id);
    if (found == sessions_.end()) return errorAnswer(404, jsonrpc::kInvalidRequest, "сессия не найдена");
    // Moved out and erased first, so the close callback no longer finds the session in sessions_,
    // while the local Session keeps the stream alive until its close has returned.
    Session session = std::move(found->second);
    sessions_.erase(found);
    if (session.events) session.events->close();
    server_.disconnect(session.peer);
    return HttpAnswer{200, {}, {}, nullptr};
}

McpEndpoint::Session* McpEndpoint::sessionOf(std::string_view id) {
    const auto found = sessions_.find(id);
    return found == sessions_.end() ? nullptr : &found->second;
}

std::string McpEndpoint::newSessionId() {
    // Session ids are the only thing that ties a request to a session, so
    // they come from the system's entropy and cannot be guessed.
    static std::random_device entropy;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    // Four 32-bit words of eight hex digits give 32 characters; the top four bits go first and
    // zeros are kept, so 0x2a becomes 0000002a.
    for (int word = 0; word < 4; ++word) {
        const unsigned value = entropy();
        for (int shift = 28; shift >= 0; shift -= 4) id.push_back(kHex[(value >> shift) & 0xf]);
    }
    return id;
}

void McpEndpoint::forgetIdleSessions() {
    const auto oldest = Clock::now() - kIdleSession;
    // Ids are collected first because endSession erases from the map, which would invalidate the
    // loop over it. A session with an open stream is kept however long ago it was used.
    std::vector<std::string> idle;
    for (const auto& [id, session] : sessions_)
        if (session.lastUsed < oldest && !session.events) idle.push_back(id);
    for (const std::string& id : idle) endSession(id);
}

// Ends sessions with open streams as well, unlike forgetIdleSessions, again over a copy of the
// ids.
void McpEndpoint::closeAll() {
    std::vector<std::string> ids;
    for (const auto& [id, session] : sessions_) ids.push_back(id);
    for (const std::string& id : ids) endSession(id);
}

}  // namespace quorvel::mcp::http
