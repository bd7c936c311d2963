/*
 * Drives a quorvel_mcp child with JSON-RPC messages, one per line each way. Outgoing requests are
 * built by send, and incoming lines are parsed one at a time. A plain request takes whatever line
 * comes next, a notification included, while answerTo and collectNotifications sort notifications
 * into the shared list and throw on any other message they did not expect.
 */
#include "mcp_session.hpp"

#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"

#include <algorithm>
#include <stdexcept>

namespace quorvel::test_support {

namespace bj = boost::json;

namespace {

bool isNotification(const bj::object& message) {
    const bj::value* method = message.if_contains("method");
    // A message with an id does not count even when its method has the prefix, so it is never set
    // aside unseen.
    return method && method->is_string() && method->get_string().starts_with("notifications/") &&
           !message.contains("id");
}

}  // namespace

std::string binaryPath(const std::string& name) { return std::string(QUORVEL_BIN_DIR) + "/" + name; }

McpSession::McpSession(const std::map<std::string, std::string>& environment, const std::vector<std::string>& args)
    : process_(std::make_unique<ChildProcess>(binaryPath("quorvel_mcp"), args, environment)) {}

void McpSession::sendLine(std::string_view line) {
    std::string text(line);
    text += '\n';
    process_->write(text);
}

bj::object McpSession::nextMessage(std::chrono::milliseconds timeout) {
    const auto line = process_->readLine(timeout);
    if (!line) throw std::runtime_error("no answer from quorvel_mcp; stderr: " + process_->errorText());
    return json::parseJson(*line).as_object();
}

bj::object McpSession::request(const std::string& method, bj::value params, bj::value id) {
    send(method, std::move(params), std::move(id));
    return nextMessage();
}

void McpSession::send(const std::string& method, bj::value params, bj::value id) {
    bj::object message;
    message["jsonrpc"] = "2.0";
    message["id"] = std::move(id);
    message["method"] = method;
    // A null params leaves the member out instead of sending "params": null.
    if (!params.is_null()) message["params"] = std::move(params);
    sendLine(json::toJson(message));
}

bj::object McpSession::answerTo(const bj::value& id, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The deadline covers the whole loop, so notifications use up the time left. With zero
        // left, readLine still makes one last pass over what is buffered or ready before
        // nextMessage throws.
        bj::object message = nextMessage(std::max(left, std::chrono::milliseconds(0)));
        if (!isNotification(message)) {
            // An answer with another id is not kept for later but throws, so with several requests
            // in flight the answers must be awaited in the order they arrive.
            if (message.if_contains("id") && message.at("id") == id) return message;
            throw std::runtime_error("expected the answer to " + json::toJson(id) + ", got " + json::toJson(message));
        }
        notifications.push_back(std::move(message));
    }
}

void McpSession::collectNotifications(std::chrono::milliseconds window) {
    const auto deadline = std::chrono::steady_clock::now() + window;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        const auto line = process_->readLine(left);
        // Silence or the end of the stream ends the collection quietly, where nextMessage would
        // throw.
        if (!line) return;
        bj::object message = json::parseJson(*line).as_object();
        if (!isNotification(message)) throw std::runtime_error("expected a notification, got " + *line);
        notifications.push_back(std::move(message));
    }
}

bj::object McpSession::callTool(const std::string& name, bj::object arguments) {
    bj::object params;
    params["name"] = name;
    params["arguments"] = std::move(arguments);
    // An error answer carries no "result", so at() throws and the test fails here.
    return request("tools/call", std::move(params)).at("result").as_object();
}

}  // namespace quorvel::test_support
