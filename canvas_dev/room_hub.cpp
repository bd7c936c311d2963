/*
 * Keeps the attached peers with their authorization and followed workspaces, answers their JSON
 * frames and pushes deltas to followers. A peer must be attached before its frames count; it then
 * sends auth if a token is needed, and sub for a workspace, after which publishDelta reaches it.
 * One mutex guards the whole state and stays held while the callbacks and peer sends run, so
 * neither may call back into the hub on the same thread.
 */
#include "canvas_dev/room_hub.hpp"

#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"

#include <boost/json/object.hpp>

#include <vector>

namespace quorvel::canvas_dev {
namespace {

namespace bj = boost::json;

std::string textAt(const bj::object& message, std::string_view key) {
    const bj::value* value = message.if_contains(key);
    return value && value->is_string() ? std::string(value->get_string()) : std::string();
}

std::string frame(std::string_view type, const std::string& ws) {
    bj::object message;
    message["t"] = type;
    message["ws"] = ws;
    return json::toJson(message);
}

std::string errorFrame(const std::string& ws, std::string_view error, std::string_view reason) {
    bj::object message;
    message["t"] = "error";
    message["ws"] = ws;
    message["error"] = error;
    message["reason"] = reason;
    return json::toJson(message);
}

}  // namespace

RoomHub::RoomHub(std::function<bool(std::string_view)> tokenAdmits, std::function<bool()> authRequired,
                 std::function<bool(std::string_view)> workspaceExists)
    : tokenAdmits_(std::move(tokenAdmits)),
      authRequired_(std::move(authRequired)),
      workspaceExists_(std::move(workspaceExists)) {}

bool RoomHub::accepting() const {
    std::lock_guard lock(mutex_);
    return accepting_;
}

// Whether a token is needed is asked once, here; a later change leaves attached peers as they are.
// The map holds a weak pointer, so being attached does not keep a connection alive.
void RoomHub::attach(const std::shared_ptr<RoomPeer>& peer) {
    std::lock_guard lock(mutex_);
    peers_[peer.get()] = PeerState{peer, !authRequired_(), {}};
}

void RoomHub::detach(const RoomPeer* peer) {
    std::lock_guard lock(mutex_);
    peers_.erase(peer);
}

void RoomHub::handleFrame(const std::shared_ptr<RoomPeer>& peer, std::string_view text) {
    bj::value parsed;
    if (!json::tryParseJson(text, parsed) || !parsed.is_object()) return;
    const bj::object& message = parsed.get_object();
    const std::string type = textAt(message, "t");
    const std::string ws = textAt(message, "ws");
    std::lock_guard lock(mutex_);
    const auto found = peers_.find(peer.get());
    // After stop() the map is empty, so a frame still arriving from a closing connection is
    // dropped here.
    if (found == peers_.end()) return;
    PeerState& state = found->second;
    if (type == "auth") {
        // Authorization sticks: a bad token after a good one takes nothing away. A refused token
        // gets no reply; the client learns of it from the error its next sub brings.
        state.authorized = state.authorized || tokenAdmits_(textAt(message, "token"));
    } else if (type == "sub") {
        subscribe(state, *peer, ws);
    } else if (type == "unsub") {
        state.followed.erase(ws);
    }
}

void RoomHub::subscribe(PeerState& state, RoomPeer& peer, const std::string& ws) {
    if (!state.authorized) return peer.send(errorFrame(ws, "unauthorized", "no valid token"));
    if (!workspaceExists_(ws)) return peer.send(errorFrame(ws, "not_found", "no such workspace"));
    // Following starts before the state reply is considered, so a peer whose reply is dropped or
    // delayed still gets deltas, and a delta may arrive before a delayed state.
    state.followed.insert(ws);
    if (stateReplies_ == StateReplies::Dropped) return;
    const auto delay = stateReplies_ == StateReplies::Delayed ? stateDelay_ : std::chrono::milliseconds(0);
    peer.send(frame("state", ws), delay);
}

void RoomHub::publishDelta(std::string_view ws) {
    const std::string name(ws);
    std::lock_guard lock(mutex_);
    for (auto& [key, state] : peers_) {
        if (!state.followed.contains(name)) continue;
        if (auto peer = state.peer.lock()) peer->send(frame("delta", name));
    }
}

void RoomHub::stop() {
    std::vector<std::shared_ptr<RoomPeer>> open;
    {
        std::lock_guard lock(mutex_);
        accepting_ = false;
        for (auto& [key, state] : peers_) {
            if (auto peer = state.peer.lock()) open.push_back(peer);
        }
        peers_.clear();
    }
    // Closed outside the lock, on strong references taken under it, so that a close leading to
    // detach() cannot wait on this mutex.
    for (const auto& peer : open) peer->close();
}

void RoomHub::start() {
    std::lock_guard lock(mutex_);
    accepting_ = true;
}

void RoomHub::setStateReplies(StateReplies mode, std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    stateReplies_ = mode;
    stateDelay_ = delay;
}

void RoomHub::sendToAll(const std::string& text) {
    std::lock_guard lock(mutex_);
    // Reaches peers that are not authorized or follow nothing as well.
    for (auto& [key, state] : peers_) {
        if (auto peer = state.peer.lock()) peer->send(text);
    }
}

std::size_t RoomHub::connectionCount() const {
    std::lock_guard lock(mutex_);
    return peers_.size();
}

}  // namespace quorvel::canvas_dev
