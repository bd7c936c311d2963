/*
 * Keeps room subscriptions going over one WebSocket, with coroutines that share the members
 * without locks. Watching records the workspace, makes sure of a socket and sends a "sub"; the
 * read loop then turns frames into wake-ups for waiting subscribers or into debounce timers that
 * end in the change callback. When the socket drops, a back-off timer connects again and
 * resubscribes what is still wanted. Other coroutines can change the members during a co_await,
 * which is why closed_, socket_ and the identity of timers are looked at again after waiting.
 */
#include "quorvel_mcp/room_watcher.hpp"

#include "quorvel_core/json/json_write.hpp"
#include "quorvel_mcp/failure_text.hpp"
#include "quorvel_mcp/net/url_mask.hpp"
#include "quorvel_mcp/net/websocket_client.hpp"
#include "quorvel_mcp/room_frame.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <algorithm>
#include <optional>

namespace quorvel::mcp {
namespace {

namespace asio = boost::asio;
namespace bj = boost::json;

constexpr int kMinBackoffSeconds = 2;
constexpr int kMaxBackoffSeconds = 30;

boost::urls::url roomUrlOf(boost::urls::url base) {
    base.set_scheme(base.scheme_id() == boost::urls::scheme::https ? "wss" : "ws");
    base.set_path("/ws");
    return base;
}

// Room messages: one compact JSON object per text frame, "t" first.
std::string roomMessage(std::string_view type, std::string_view key, const std::string& value) {
    bj::object object;
    object["t"] = type;
    object[key] = value;
    return json::toJson(object);
}

std::string authMessage(const std::string& token) { return roomMessage("auth", "token", token); }
std::string subMessage(const std::string& ws) { return roomMessage("sub", "ws", ws); }
std::string unsubMessage(const std::string& ws) { return roomMessage("unsub", "ws", ws); }

// A cancelled wait ends with operation_aborted in ec and not with an exception. A timer that had
// already expired when it was cancelled can still resume without an error, so callers check their
// own state besides this flag.
asio::awaitable<void> waitOn(asio::steady_timer& timer, bool& cancelled) {
    boost::system::error_code ec;
    co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
    cancelled = ec == asio::error::operation_aborted;
}

}  // namespace

// A sub request waiting for the room's state or error reply.
struct RoomWatcher::Pending {
    explicit Pending(asio::any_io_executor executor) : timer(executor) {}
    asio::steady_timer timer;
    // Empty until the room answers; cancelling the timer is the signal that wakes the waiter to
    // read it.
    std::optional<bool> result;
};

RoomWatcher::RoomWatcher(asio::any_io_executor executor, boost::urls::url baseUrl, LogFunction log,
                         ChangeFunction onChange, TokenSource& tokens, RoomTimings timings)
    : executor_(std::move(executor)),
      roomUrl_(roomUrlOf(std::move(baseUrl))),
      log_(std::move(log)),
      onChange_(std::move(onChange)),
      tokens_(tokens),
      timings_(timings) {}

RoomWatcher::~RoomWatcher() = default;

bool RoomWatcher::isWanted(const std::string& ws) const {
    return std::find(wanted_.begin(), wanted_.end(), ws) != wanted_.end();
}

asio::awaitable<bool> RoomWatcher::watch(std::string ws) {
    // Recorded before connecting, so that after a failed attempt the scheduled reconnect knows to
    // subscribe it; a repeated watch adds no second entry.
    if (!isWanted(ws)) wanted_.push_back(ws);
    const bool connected = co_await ensureSocket();
    if (!connected) co_return false;
    co_return co_await subscribeInRoom(std::move(ws));
}

asio::awaitable<bool> RoomWatcher::ensureSocket() {
    if (socket_) co_return true;
    Connection connection;
    std::optional<std::string> token;
    try {
        token = co_await tokens_.get();
        connection = co_await net::WebSocketConnection::connect(roomUrl_, timings_.connectTimeout);
    } catch (...) {
        log_("mcp room: не подключилось к " + net::maskedUrl(roomUrl_.buffer()) + ": " + failureText(std::current_exception()));
        scheduleReconnect();
        co_return false;
    }
    // close() may have run during the awaits above. It could not see this connection, which was
    // not in socket_ yet, so it is closed here.
    if (closed_) {
        co_await connection->close();
        co_return false;
    }
    // Another attempt may have connected meanwhile: keep one socket.
    if (socket_) {
        co_await connection->close();
        co_return true;
    }
    socket_ = connection;
    backoffSeconds_ = kMinBackoffSeconds;
    // The loop holds its own shared pointer, so the connection stays alive while it reads even
    // after socket_ is reset.
    asio::co_spawn(executor_, readLoop(connection), asio::detached);
    if (token && !token->empty()) {
        std::string auth = authMessage(*token);
        co_await sendFrame(std::move(auth));
    }
    co_return true;
}

asio::awaitable<bool> RoomWatcher::subscribeInRoom(std::string ws) {
    auto pending = std::make_shared<Pending>(executor_);
    pending->timer.expires_after(timings_.subscribeTimeout);
    // Registered before sending, so a reply that arrives while the send is suspended finds its
    // waiter.
    waiters_[ws].push_back(pending);
    std::string sub = subMessage(ws);
    co_await sendFrame(std::move(sub));
    bool cancelled = false;
    // If the reply came during the send, the cancel found no wait to end, and waiting now would
    // last the whole subscribeTimeout.
    if (!pending->result) co_await waitOn(pending->timer, cancelled);
    if (pending->result) co_return *pending->result;
    const auto list = waiters_.find(ws);
    // On a timeout only this request is taken out; others for the same workspace keep their own
    // deadlines.
    if (list != waiters_.end()) std::erase(list->second, pending);
    co_return false;
}

asio::awaitable<void> RoomWatcher::sendFrame(std::string text) {
    if (!socket_) co_return;
    // The local copy keeps the connection alive while the send is suspended, even if socket_ is
    // reset meanwhile. A failed send is logged and does not reach the caller.
    const Connection connection = socket_;
    try {
        co_await connection->send(std::move(text));
    } catch (...) {
        log_("mcp room: не отправилось: " + failureText(std::current_exception()));
    }
}

asio::awaitable<void> RoomWatcher::readLoop(Connection connection) {
    for (;;) {
        std::optional<std::string> frame = co_await connection->read();
        if (!frame) break;
        onMessage(*frame);
    }
    onClosed(connection);
}

void RoomWatcher::onMessage(const std::string& frame) {
    const RoomFrame message = readRoomFrame(frame);
    const std::string& ws = message.ws;
    switch (message.kind) {
    case RoomFrame::Kind::State:
        completeWaiters(ws, true);
        break;
    case RoomFrame::Kind::Error:
        log_("mcp room: " + ws + " — " + message.problem);
        // A refused workspace is no longer wanted, so a reconnect does not ask for it again.
        std::erase(wanted_, ws);
        completeWaiters(ws, false);
        break;
    case RoomFrame::Kind::Delta: {
        if (!isWanted(ws)) break;
        // Each delta restarts the pause: with a debounce of 300 ms, deltas at 0, 100 and 250 ms
        // give one report at about 550 ms.
        cancelDebounce(ws);
        auto timer = std::make_shared<asio::steady_timer>(executor_, timings_.debounce);
        debounceTimers_[ws] = timer;
        asio::co_spawn(executor_, settle(ws, timer), asio::detached);
        break;
    }
    case RoomFrame::Kind::Ignored:
        break;
    }
}

asio::awaitable<void> RoomWatcher::settle(std::string ws, std::shared_ptr<asio::steady_timer> timer) {
    bool cancelled = false;
    co_await waitOn(*timer, cancelled);
    const auto current = debounceTimers_.find(ws);
    // A replaced timer may have expired just before its cancel and resume without an error;
    // comparing it with the one in the map keeps it from reporting early for its successor.
    if (cancelled || closed_ || current == debounceTimers_.end() || current->second != timer) co_return;
    debounceTimers_.erase(current);
    if (onChange_) onChange_(ws);
}

void RoomWatcher::completeWaiters(const std::string& ws, bool result) {
    const auto list = waiters_.find(ws);
    if (list == waiters_.end()) return;
    for (const auto& pending : list->second) {
        if (pending->result) continue;
        pending->result = result;
        // Cancelling only queues the waiter's resumption, so the list can be erased below; the
        // waiter holds its Pending by shared pointer.
        pending->timer.cancel();
    }
    waiters_.erase(list);
}

void RoomWatcher::cancelDebounce(const std::string& ws) {
    const auto found = debounceTimers_.find(ws);
    if (found == debounceTimers_.end()) return;
    found->second->cancel();
    debounceTimers_.erase(found);
}

void RoomWatcher::onClosed(const Connection& connection) {
    if (socket_ != connection) return;  // an old connection, already replaced or dropped
    socket_.reset();
    if (closed_ || wanted_.empty()) return;
    scheduleReconnect();
}

void RoomWatcher::scheduleReconnect() {
    // One timer at a time: failures that come while it is waiting neither add another nor lengthen
    // the back-off.
    if (closed_ || reconnectTimer_ || wanted_.empty()) return;
    const int delay = backoffSeconds_;
    // The delay for this attempt was taken above; the doubled value is for the next one, so after
    // 16 comes 32 clamped to 30.
    backoffSeconds_ = std::clamp(backoffSeconds_ * 2, kMinBackoffSeconds, kMaxBackoffSeconds);
    reconnectTimer_ = std::make_shared<asio::steady_timer>(executor_, delay * timings_.backoffUnit);
    asio::co_spawn(executor_, reconnectAfter(reconnectTimer_), asio::detached);
}

asio::awaitable<void> RoomWatcher::reconnectAfter(std::shared_ptr<asio::steady_timer> timer) {
    bool cancelled = false;
    co_await waitOn(*timer, cancelled);
    if (cancelled || reconnectTimer_ != timer) co_return;
    // Cleared before connecting, because a failed ensureSocket calls scheduleReconnect, which does
    // nothing while a timer is set.
    reconnectTimer_.reset();
    if (closed_ || wanted_.empty()) co_return;
    const bool connected = co_await ensureSocket();
    if (!connected) co_return;
    // Spawned separately, so a workspace whose answer is slow does not hold up the others.
    for (const std::string& ws : std::vector<std::string>(wanted_))
        asio::co_spawn(executor_, subscribeInRoom(ws), asio::detached);
}

asio::awaitable<void> RoomWatcher::unwatch(std::string ws) {
    std::erase(wanted_, ws);
    cancelDebounce(ws);
    if (socket_) {
        std::string unsub = unsubMessage(ws);
        co_await sendFrame(std::move(unsub));
    }
    // Checked after the send, since a watch may have added a workspace while it was suspended.
    if (!wanted_.empty() || !socket_) co_return;
    // Emptying socket_ before the close makes onClosed see an old connection when the read loop
    // ends, so no reconnect starts.
    const Connection connection = std::move(socket_);
    socket_.reset();
    co_await connection->close();
}

asio::awaitable<void> RoomWatcher::close() {
    closed_ = true;
    if (reconnectTimer_) reconnectTimer_->cancel();
    reconnectTimer_.reset();
    for (auto& [ws, timer] : debounceTimers_) timer->cancel();
    debounceTimers_.clear();
    if (!socket_) co_return;
    const Connection connection = std::move(socket_);
    socket_.reset();
    co_await connection->close();
}

}  // namespace quorvel::mcp
