#pragma once

#include "canvas_dev/access_control.hpp"
#include "canvas_dev/api_message.hpp"
#include "canvas_dev/canvas_api.hpp"
#include "canvas_dev/device_login_api.hpp"
#include "canvas_dev/device_logins.hpp"
#include "canvas_dev/fault_plan.hpp"
#include "canvas_dev/http_server.hpp"
#include "canvas_dev/local_agent.hpp"
#include "canvas_dev/room_hub.hpp"
#include "canvas_dev/request_log.hpp"
#include "canvas_dev/route.hpp"
#include "canvas_dev/workspace_store.hpp"

#include <boost/json/value.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::canvas_dev {

struct CanvasDevOptions {
    std::filesystem::path dataDir{};  // created when missing
    std::string host = "127.0.0.1";
    std::uint16_t port = 0;  // 0: any free port
    std::optional<std::string> appToken{};
    std::optional<std::string> workspaceToken{};
    std::chrono::seconds tokenTtl{3600};
    DeviceLoginOptions deviceLogin{};
    Mounts mounts{};  // source trees the agent "local" outlines
    LocalOutlineLimits localOutline{};
};

// A local canvas API server keeping workspaces as files. Tests run it
// in-process and steer it: faults per route, a log of every request, and
// direct access to the stored workspaces. Every member may be called from
// any thread while the server runs.
class CanvasDevServer {
public:
    explicit CanvasDevServer(CanvasDevOptions options);
    CanvasDevServer(const CanvasDevServer&) = delete;
    CanvasDevServer& operator=(const CanvasDevServer&) = delete;
    ~CanvasDevServer();

    // Returns once the server accepts connections.
    void start();
    void stop();
    std::uint16_t port() const { return http_.port(); }
    // The room at "/ws": deltas follow every stored change; tests stop and
    // restart it, hold back its replies and send frames of their own.
    RoomHub& room() { return room_; }
    // "http://host:port", for clients.
    std::string baseUrl() const;

    // Faults for one route, or for every request.
    void injectFault(Route route, Fault fault) { faults_.add(route, std::move(fault)); }
    void injectFault(Fault fault) { faults_.add(std::nullopt, std::move(fault)); }
    void clearFaults() { faults_.clear(); }

    std::vector<ApiRequest> requests() const { return log_.entries(); }
    std::size_t requestCount() const { return log_.size(); }
    void clearRequests() { log_.clear(); }

    // The stored workspaces, bypassing HTTP (e.g. for an edit by someone else).
    void putWorkspace(std::string_view name, const boost::json::value& bundle) { store_.write(name, bundle); }
    std::optional<boost::json::value> readWorkspace(std::string_view name) const;
    // The outline that GET .../agent/{agent}/outline?mount={mount} answers.
    void putOutline(std::string_view agent, std::string_view mount, const boost::json::value& outline);

    // The user's answer to a device login, as the approval pages give it;
    // false when no login waits for this user code.
    bool approveDevice(std::string_view userCode) { return deviceLogins_.approve(userCode); }
    bool denyDevice(std::string_view userCode) { return deviceLogins_.deny(userCode); }

private:
    CanvasDevOptions options_;
    WorkspaceStore store_;
    AccessControl access_;
    DeviceLogins deviceLogins_;
    DeviceLoginApi deviceLoginApi_;
    LocalAgent localAgent_;
    FaultPlan faults_;
    RequestLog log_;
    CanvasApi api_;
    RoomHub room_;
    HttpServer http_;  // last: stops before the parts it serves go away
};

}  // namespace quorvel::canvas_dev
