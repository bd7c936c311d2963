// Resource subscriptions: the room watcher reports changes of the workspaces
// it took on; every other subscribed workspace is polled and compared by a
// fingerprint of its tree, edges and types.
#include "quorvel_mcp/mcp_server.hpp"

#include "quorvel_core/json/json_write.hpp"
#include "quorvel_mcp/api_paths.hpp"
#include "quorvel_mcp/resource_uri.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <algorithm>
#include <functional>

namespace quorvel::mcp {
namespace {

namespace asio = boost::asio;
namespace bj = boost::json;

std::string workspaceOf(const std::string& uri) {
    const auto parsed = parseResourceUri(uri);
    return parsed ? parsed->ws : std::string();
}

bj::object updatedNotification(const std::string& uri) {
    bj::object params;
    params["uri"] = uri;
    bj::object message;
    message["jsonrpc"] = "2.0";
    message["method"] = "notifications/resources/updated";
    message["params"] = std::move(params);
    return message;
}

std::size_t fingerprintOf(const bj::object& bundle) {
    bj::object watched;
    for (const char* key : {"tree", "edges", "types"}) {
        const bj::value* value = bundle.if_contains(key);
        watched[key] = value ? *value : bj::value(nullptr);
    }
    const std::string text = json::toJson(watched);
    return std::hash<std::string>{}(text) ^ text.size();
}

}  // namespace

asio::awaitable<void> McpServer::subscribe(std::string uri, std::string ws) {
    if (std::find(subscribed_.begin(), subscribed_.end(), uri) == subscribed_.end()) subscribed_.push_back(uri);
    co_await watch(std::move(ws));
}

void McpServer::unsubscribe(const std::string& uri, const std::string& ws) {
    std::erase(subscribed_, uri);
    const bool stillWanted = std::any_of(subscribed_.begin(), subscribed_.end(),
                                         [&](const std::string& other) { return workspaceOf(other) == ws; });
    if (!stillWanted) {
        roomWorkspaces_.erase(ws);
        asio::co_spawn(executor_, room_.unwatch(ws), asio::detached);
    }
    ensurePoll();
}

asio::awaitable<void> McpServer::watch(std::string ws) {
    if (roomWorkspaces_.contains(ws)) {
        startPollPass();
        ensurePoll();
        co_return;
    }
    const bool watched = co_await room_.watch(ws);
    if (watched) {
        roomWorkspaces_.insert(ws);
        ensurePoll();
        co_return;
    }
    // The first pass takes the fingerprint, so the next tick can see a change.
    startPollPass();
    ensurePoll();
}

std::vector<std::string> McpServer::polledWorkspaces() const {
    std::vector<std::string> polled;
    for (const auto& uri : subscribed_) {
        const std::string ws = workspaceOf(uri);
        if (ws.empty() || roomWorkspaces_.contains(ws)) continue;
        if (std::find(polled.begin(), polled.end(), ws) == polled.end()) polled.push_back(ws);
    }
    return polled;
}

void McpServer::startPollPass() {
    if (disposed_) return;
    asio::co_spawn(executor_, pollOnce(), asio::detached);
}

void McpServer::ensurePoll() {
    if (polledWorkspaces().empty() || disposed_) {
        if (pollTimer_) pollTimer_->cancel();
        pollTimer_.reset();
        return;
    }
    if (pollTimer_) return;
    pollTimer_ = std::make_shared<asio::steady_timer>(executor_);
    asio::co_spawn(executor_, pollTicks(pollTimer_), asio::detached);
}

asio::awaitable<void> McpServer::pollTicks(std::shared_ptr<asio::steady_timer> timer) {
    for (;;) {
        timer->expires_after(pollInterval_);
        boost::system::error_code ec;
        co_await timer->async_wait(asio::redirect_error(asio::use_awaitable, ec));
        if (ec || pollTimer_ != timer) co_return;
        startPollPass();
    }
}

asio::awaitable<void> McpServer::pollOnce() {
    for (const std::string& ws : polledWorkspaces()) {
        std::optional<std::size_t> fingerprint;
        try {
            const std::string path = api_paths::workspace(ws);
            const ApiResponse answer = co_await api_.call(std::string_view("GET"), path);
            if (answer.status == 200 && answer.body && answer.body->is_object())
                fingerprint = fingerprintOf(answer.body->get_object());
        } catch (...) {
            // A failed fetch skips the workspace for this pass.
        }
        if (!fingerprint || disposed_) continue;
        const auto previous = fingerprints_.find(ws);
        const bool changed = previous != fingerprints_.end() && previous->second != *fingerprint;
        fingerprints_[ws] = *fingerprint;
        if (changed) notifyWorkspace(ws);
    }
}

void McpServer::notifyWorkspace(const std::string& ws) {
    if (disposed_) return;
    for (const auto& uri : subscribed_) {
        if (workspaceOf(uri) == ws) writeMessage_(updatedNotification(uri));
    }
}

void McpServer::dispose() {
    disposed_ = true;
    if (pollTimer_) pollTimer_->cancel();
    pollTimer_.reset();
    asio::co_spawn(executor_, room_.close(), asio::detached);
}

}  // namespace quorvel::mcp
