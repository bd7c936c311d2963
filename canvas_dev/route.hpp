#pragma once

namespace quorvel::canvas_dev {

// The endpoints this server answers. Fault injection names them, and the
// router maps each request onto one of them. The room ("/ws") joins this
// list when it is served.
enum class Route {
    ListWorkspaces,
    ReadWorkspace,
    WriteWorkspace,
    PatchWorkspace,
    RunHook,
    AgentOutline,
    TokenExchange,
    DeviceStart,    // POST /app/device
    DeviceToken,    // POST /app/token
    DeviceApprove,  // GET /app/approve?code=
    DeviceDeny,     // GET /app/deny?code=
};

}  // namespace quorvel::canvas_dev
