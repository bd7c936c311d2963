#pragma once

#include "canvas_dev/access_control.hpp"
#include "canvas_dev/api_message.hpp"
#include "canvas_dev/api_router.hpp"
#include "canvas_dev/device_login_api.hpp"
#include "canvas_dev/local_agent.hpp"
#include "canvas_dev/workspace_store.hpp"

#include <optional>

namespace quorvel::canvas_dev {

// The canvas API endpoints over a workspace store: request in, response out,
// no sockets. Runs on the server thread; the store and the access control
// guard themselves against tests that use them from another thread.
class CanvasApi {
public:
    CanvasApi(WorkspaceStore& store, AccessControl& access, DeviceLoginApi& deviceLogin, const LocalAgent& localAgent);

    // The endpoint a request's path names, before any checks; fault
    // injection picks its faults by it.
    static std::optional<Route> routeOf(const ApiRequest& request);

    ApiResponse handle(const ApiRequest& request);

private:
    ApiResponse dispatch(const RouteMatch& match, const ApiRequest& request);
    ApiResponse listWorkspaces();
    ApiResponse readWorkspace(const std::string& name);
    ApiResponse writeWorkspace(const std::string& name, const std::string& body);
    ApiResponse patchWorkspace(const std::string& name, const std::string& body);
    ApiResponse runHook(const std::string& name, const std::string& nodeId, const RouteMatch& match);
    ApiResponse agentOutline(const std::string& agent, const RouteMatch& match);
    ApiResponse exchangeToken(const ApiRequest& request);

    WorkspaceStore& store_;
    AccessControl& access_;
    DeviceLoginApi& deviceLogin_;
    const LocalAgent& localAgent_;
};

}  // namespace quorvel::canvas_dev
