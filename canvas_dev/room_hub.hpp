#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace quorvel::canvas_dev {

// One connection to the room, as the hub sees it: a way to send a frame
// (now or later) and to close. Implementations are thread-safe.
class RoomPeer {
public:
    virtual ~RoomPeer() = default;
    virtual void send(std::string frame, std::chrono::milliseconds delay = std::chrono::milliseconds(0)) = 0;
    virtual void close() = 0;
};

// The room: clients authenticate, subscribe to workspaces, and get a delta
// whenever a workspace they follow is written or patched. Tests steer it:
// stop and restart it, hold back or drop its state replies, and send frames
// of their own. Thread-safe: the server thread and the test thread both call it.
class RoomHub {
public:
    enum class StateReplies { Normal, Delayed, Dropped };

    // tokenAdmits: whether a bearer token may use the room (always true on
    // an open server); workspaceExists: whether a name can be followed.
    RoomHub(std::function<bool(std::string_view token)> tokenAdmits, std::function<bool()> authRequired,
            std::function<bool(std::string_view ws)> workspaceExists);

    bool accepting() const;
    void attach(const std::shared_ptr<RoomPeer>& peer);
    void detach(const RoomPeer* peer);
    void handleFrame(const std::shared_ptr<RoomPeer>& peer, std::string_view frame);
    void publishDelta(std::string_view ws);

    // Test controls.
    void stop();   // closes every connection and refuses new ones
    void start();  // accepts connections again
    void setStateReplies(StateReplies mode, std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    void sendToAll(const std::string& frame);
    std::size_t connectionCount() const;

private:
    struct PeerState {
        std::weak_ptr<RoomPeer> peer;
        bool authorized = false;
        std::set<std::string> followed;
    };

    void subscribe(PeerState& state, RoomPeer& peer, const std::string& ws);

    std::function<bool(std::string_view)> tokenAdmits_;
    std::function<bool()> authRequired_;
    std::function<bool(std::string_view)> workspaceExists_;
    mutable std::mutex mutex_;
    std::map<const RoomPeer*, PeerState> peers_;
    bool accepting_ = true;
    StateReplies stateReplies_ = StateReplies::Normal;
    std::chrono::milliseconds stateDelay_{0};
};

}  // namespace quorvel::canvas_dev
