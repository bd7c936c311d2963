#include "canvas_dev/local_agent.hpp"

namespace quorvel::canvas_dev {
namespace {

ApiResponse refusal(int status, const std::string& message) {
    return jsonResponse(status, boost::json::object{{"ok", false}, {"error", message}});
}

}  // namespace

ApiResponse LocalAgent::outline(std::string_view mount, std::string_view path) const {
    try {
        return jsonResponse(200, outlineMountedPath(mounts_.resolve(mount, path), limits_));
    } catch (const MountRefused& e) {
        return refusal(400, e.what());
    } catch (const CtagsFailed& e) {
        return refusal(500, e.what());
    }
}

}  // namespace quorvel::canvas_dev
