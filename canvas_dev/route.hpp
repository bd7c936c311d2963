#pragma once

namespace quorvel::canvas_dev {

// The endpoints this server answers. Fault injection names them, and the
// router maps each request onto one of them. The room ("/ws") and the device
// login ("/app/device", "/app/token") join this list when they are served.
enum class Route {
    ListWorkspaces,
    ReadWorkspace,
    WriteWorkspace,
    PatchWorkspace,
    RunHook,
    AgentOutline,
    TokenExchange,
};

}  // namespace quorvel::canvas_dev
