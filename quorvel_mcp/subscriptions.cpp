// Resource subscriptions: the room watcher reports changes of the workspaces
// it took on; every other subscribed workspace is polled and compared by a
// fingerprint of its tree, edges and types. A legacy client subscribes with
// resources/subscribe and hears on its session; a modern one opens a
// subscriptions/listen stream and hears on it.
#include "quorvel_mcp/mcp_server.hpp"

#include "quorvel_core/json/json_write.hpp"
#include "quorvel_mcp/api_paths.hpp"
#include "quorvel_mcp/jsonrpc.hpp"
#include "quorvel_mcp/protocol/request_era.hpp"
#include "quorvel_mcp/resource_uri.hpp"
#include "quorvel_mcp/workspace/bundle_fingerprint.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <algorithm>
#include <functional>
#include <set>

namespace quorvel::mcp {
namespace {

namespace asio = boost::asio;
namespace bj = boost::json;

// Carries the id of the listen request, by which a client with several streams open can tell which
// one a message belongs to.
bj::object subscriptionMeta(const bj::value& listenId) {
    bj::object meta;
    meta[kSubscriptionIdKey] = listenId;
    return meta;
}

bj::object notification(std::string_view method, bj::object params) {
    bj::object message;
    message["jsonrpc"] = "2.0";
    message["method"] = method;
    message["params"] = std::move(params);
    return message;
}

// The resource URIs a listen request asks for: those of this server, in
// the order asked, each once; others are left out of the acknowledgement.
std::vector<std::string> honoredUris(const bj::object& filter) {
    const bj::value* asked = filter.if_contains("resourceSubscriptions");
    // Asking for no resources is valid: the stream still opens and is acknowledged with an empty
    // object. A wrong type, by contrast, fails the whole request.
    if (!asked || asked->is_null()) return {};
    if (!asked->is_array())
        throw jsonrpc::RpcError{jsonrpc::kInvalidParams, "resourceSubscriptions: нужен список строк"};
    std::vector<std::string> uris;
    for (const bj::value& uri : asked->get_array()) {
        if (!uri.is_string())
            throw jsonrpc::RpcError{jsonrpc::kInvalidParams, "resourceSubscriptions: нужен список строк"};
        std::string text(uri.get_string());
        // For the list A, malformed, A, B the result is A, B: a string that does not parse is
        // skipped without an error.
        if (!parseResourceUri(text) || std::find(uris.begin(), uris.end(), text) != uris.end()) continue;
        uris.push_back(std::move(text));
    }
    return uris;
}

// The result refers into the message and is valid only as long as the message is.
const bj::object& listenFilter(const bj::object& message) {
    const bj::value* params = message.if_contains("params");
    const bj::value* filter = params && params->is_object() ? params->get_object().if_contains("notifications") : nullptr;
    if (!filter || !filter->is_object()) throw jsonrpc::RpcError{jsonrpc::kInvalidParams, "notifications: нужен объект"};
    return filter->get_object();
}

}  // namespace

// Registers the stream, subscribes its URIs one by one and then acknowledges them. The filter is
// checked before any state changes, so a malformed request leaves an open stream with the same id
// untouched.
asio::awaitable<void> McpServer::openListen(const Call& call) {
    const bj::value* id = call.message.if_contains("id");
    const std::vector<std::string> uris = honoredUris(listenFilter(call.message));
    const auto peer = peers_.find(call.peer);
    if (!id || id->is_null() || peer == peers_.end()) co_return;
    const bj::value listenId = *id;
    // A repeated id replaces the earlier stream; its subscriptions go first, so the new filter
    // does not add to the old one.
    closeListen(call.peer, listenId);
    peer->second.listens.push_back(listenId);
    for (const std::string& uri : uris) {
        // Dereferencing is sound here because honoredUris kept only URIs that parse.
        Subscription subscription{uri, parseResourceUri(uri)->ws, call.peer, listenId};
        co_await subscribe(std::move(subscription));
    }

    // Acknowledged once every workspace is watched, so that no change after
    // the acknowledgement goes unheard.
    const auto still = peers_.find(call.peer);
    if (still == peers_.end() || disposed_) co_return;
    bj::object honored;
    if (!uris.empty()) {
        bj::array list;
        for (const std::string& uri : uris) list.emplace_back(uri);
        honored["resourceSubscriptions"] = std::move(list);
    }
    bj::object params;
    params["_meta"] = subscriptionMeta(listenId);
    params["notifications"] = std::move(honored);
    still->second.write(notification("notifications/subscriptions/acknowledged", std::move(params)));
}

// A subscription is identified by URI, client and listen id together, so one client may hold the
// same URI in two streams. A repeat adds no second entry but still goes through watch.
asio::awaitable<void> McpServer::subscribe(Subscription subscription) {
    const auto same = [&](const Subscription& other) {
        return other.uri == subscription.uri && other.peer == subscription.peer &&
               other.listenId == subscription.listenId;
    };
    // Copied first, since the subscription may be moved into the list on the next line.
    std::string ws = subscription.ws;
    if (std::none_of(subscribed_.begin(), subscribed_.end(), same)) subscribed_.push_back(std::move(subscription));
    co_await watch(std::move(ws));
}

// Touches only subscriptions made without a listen id; those of a stream last until closeListen.
void McpServer::unsubscribe(const std::string& uri, PeerId peer) {
    dropSubscriptionsWhere([&](const Subscription& subscription) {
        return subscription.uri == uri && subscription.peer == peer && !subscription.listenId;
    });
}

void McpServer::closeListen(PeerId peer, const bj::value& listenId) {
    const auto found = peers_.find(peer);
    if (found == peers_.end()) return;
    std::erase(found->second.listens, listenId);
    dropSubscriptionsWhere([&](const Subscription& subscription) {
        return subscription.peer == peer && subscription.listenId == listenId;
    });
}

// Removes the matching subscriptions and lets go of workspaces nobody wants any more. The
// workspaces are collected before the erase, because afterwards nothing would name them. If two
// clients subscribe to one workspace and one leaves, it stays watched; when the second leaves too,
// it is unwatched.
void McpServer::dropSubscriptionsWhere(const std::function<bool(const Subscription&)>& dropped) {
    std::set<std::string> released;
    for (const Subscription& subscription : subscribed_)
        if (dropped(subscription)) released.insert(subscription.ws);
    std::erase_if(subscribed_, dropped);
    for (const std::string& ws : released) {
        const bool stillWanted = std::any_of(subscribed_.begin(), subscribed_.end(),
                                             [&](const Subscription& other) { return other.ws == ws; });
        if (stillWanted) continue;
        roomWorkspaces_.erase(ws);
        asio::co_spawn(executor_, room_.unwatch(ws), asio::detached);
    }
    // The last polled workspace may just have gone, in which case this stops the timer.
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
        // Membership in this set is what keeps the workspace out of polledWorkspaces.
        roomWorkspaces_.insert(ws);
        ensurePoll();
        co_return;
    }
    // The first pass takes the fingerprint, so the next tick can see a change.
    startPollPass();
    ensurePoll();
}

// Lists each workspace once, however many subscriptions name it: with subscriptions to a, a and b,
// and b taken on by the room watcher, the result is just a.
std::vector<std::string> McpServer::polledWorkspaces() const {
    std::vector<std::string> polled;
    for (const auto& subscription : subscribed_) {
        const std::string& ws = subscription.ws;
        if (ws.empty() || roomWorkspaces_.contains(ws)) continue;
        if (std::find(polled.begin(), polled.end(), ws) == polled.end()) polled.push_back(ws);
    }
    return polled;
}

void McpServer::startPollPass() {
    if (disposed_) return;
    asio::co_spawn(executor_, pollOnce(), asio::detached);
}

// Brings the timer in line with the subscriptions: one runs while something needs polling, none
// otherwise. It must be called after a change to the subscriptions or to roomWorkspaces_; calling
// it again without a change does nothing.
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

// Holds its own share of the timer, which therefore outlives a reset of pollTimer_ while the wait
// is still pending.
asio::awaitable<void> McpServer::pollTicks(std::shared_ptr<asio::steady_timer> timer) {
    for (;;) {
        timer->expires_after(pollInterval_);
        boost::system::error_code ec;
        co_await timer->async_wait(asio::redirect_error(asio::use_awaitable, ec));
        // A cancel that comes after the timer has expired no longer yields an error. Comparing the
        // pointers ends this loop even then, so it cannot run on beside the loop of a newer timer.
        if (ec || pollTimer_ != timer) co_return;
        startPollPass();
    }
}

asio::awaitable<void> McpServer::pollOnce() {
    // Walks a snapshot, so subscriptions that change during a fetch do not disturb the loop.
    for (const std::string& ws : polledWorkspaces()) {
        std::optional<std::size_t> fingerprint;
        try {
            const std::string path = api_paths::workspace(ws);
            const ApiResponse answer = co_await api_.call(std::string_view("GET"), path);
            if (answer.status == 200 && answer.body && answer.body->is_object())
                fingerprint = bundleFingerprint(answer.body->get_object());
        } catch (...) {
            // A failed fetch skips the workspace for this pass.
        }
        // The server may have been disposed of during the fetch. Without a fingerprint the old one
        // stays, and the next successful pass compares against it.
        if (!fingerprint || disposed_) continue;
        const auto previous = fingerprints_.find(ws);
        // The first fingerprint is only a baseline. For the values 7, 7, 9 in successive passes,
        // only the third one notifies.
        const bool changed = previous != fingerprints_.end() && previous->second != *fingerprint;
        fingerprints_[ws] = *fingerprint;
        if (changed) notifyWorkspace(ws);
    }
}

bj::object McpServer::updatedNotification(const Subscription& subscription) const {
    bj::object params;
    if (subscription.listenId) params["_meta"] = subscriptionMeta(*subscription.listenId);
    params["uri"] = subscription.uri;
    return notification("notifications/resources/updated", std::move(params));
}

// Reached from the room watcher's callback as well as from pollOnce. Each matching subscription
// gets its own message, so a client with two URIs in the workspace hears twice.
void McpServer::notifyWorkspace(const std::string& ws) {
    if (disposed_) return;
    // A writer may end a client (a stream that failed), so the list is copied.
    const std::vector<Subscription> subscriptions = subscribed_;
    for (const auto& subscription : subscriptions) {
        if (subscription.ws != ws) continue;
        // Looked up afresh for each entry, because an earlier write may have removed the client.
        const auto peer = peers_.find(subscription.peer);
        if (peer != peers_.end()) peer->second.write(updatedNotification(subscription));
    }
}

void McpServer::dispose() {
    // A listen stream the server ends is answered, so the client knows the
    // end was meant.
    for (auto& [peer, state] : peers_) {
        for (const bj::value& listenId : state.listens) {
            bj::object result;
            result["resultType"] = "complete";
            result["_meta"] = subscriptionMeta(listenId);
            state.write(jsonrpc::success(listenId, std::move(result)));
        }
        // Cleared so that a second call does not answer the same streams again.
        state.listens.clear();
    }
    // From here on no poll pass starts and no change is reported, even by a fetch still under way.
    disposed_ = true;
    if (pollTimer_) pollTimer_->cancel();
    pollTimer_.reset();
    // Closing the room runs detached, so the event loop has to keep running after this call for it
    // to complete.
    asio::co_spawn(executor_, room_.close(), asio::detached);
}

}  // namespace quorvel::mcp
