/*
 * Answers API requests from the workspace store, the access control, the device login and the
 * local agent. Each request is matched to a route, checked for a token, checked for its method and
 * only then dispatched to the handler of its endpoint. Handlers return refusals they foresee as
 * responses; exceptions from the layers below become a status in handle. Stored JSON text is
 * passed on as it is where no handler needs to look inside.
 */
#include "canvas_dev/canvas_api.hpp"

#include "canvas_dev/outline_files.hpp"
#include "canvas_dev/patch_status.hpp"
#include "quorvel_core/bundle/bundle_tree.hpp"
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/text_form.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

namespace quorvel::canvas_dev {
namespace {

namespace bj = boost::json;

const bj::object kOk = {{"ok", true}};

ApiResponse verbatimJson(std::string text) { return ApiResponse{.status = 200, .body = std::move(text)}; }

// The request body as JSON; empty when it is not one strict UTF-8 document.
std::optional<bj::value> jsonBody(const std::string& body) {
    bj::value value;
    if (!json::tryParseJson(body, value)) return std::nullopt;
    return value;
}

// An absent parameter and an empty one both give an empty string, so callers cannot tell them
// apart.
std::string queryValue(const RouteMatch& match, const std::string& name) {
    const auto found = match.query.find(name);
    return found == match.query.end() ? std::string() : found->second;
}

bool opensWithoutToken(Route route) {
    switch (route) {
        case Route::TokenExchange:
        case Route::DeviceStart:
        case Route::DeviceToken:
        case Route::DeviceApprove:
        case Route::DeviceDeny:
            return true;
        // A route added later needs a token until it is listed above.
        default:
            return false;
    }
}

ApiResponse unknownWorkspace(const std::string& name) { return errorResponse(404, "no workspace " + name); }

// The webhook token a node carries in its values; empty when it has none.
std::optional<std::string> hookTokenOf(const bj::object& record) {
    const auto* values = record.if_contains("values");
    const auto* hook = values && values->is_object() ? values->get_object().if_contains("hook") : nullptr;
    // An empty hook counts as none. Otherwise a request without a token parameter, which
    // queryValue reads as empty, would match it.
    if (!hook || !hook->is_string() || hook->get_string().empty()) return std::nullopt;
    return std::string(hook->get_string());
}

// Hooks name a node by its id alone; the first in pre-order wins.
const bj::object* nodeWithId(const bj::value& bundle, const std::string& id) {
    const auto* tree = bundle.is_object() ? bundle::treeOf(bundle.get_object()) : nullptr;
    if (!tree) return nullptr;
    // The returned pointer leads into the bundle, so the caller must keep the bundle alive while
    // using the node.
    for (const auto& entry : bundle::flattenTree(*tree)) {
        if (json::textFormOf(*entry.node, "id") == id) return entry.node;
    }
    return nullptr;
}

}  // namespace

// The four collaborators are held by reference and must outlive this object.
CanvasApi::CanvasApi(WorkspaceStore& store, AccessControl& access, DeviceLoginApi& deviceLogin, const LocalAgent& localAgent)
    : store_(store), access_(access), deviceLogin_(deviceLogin), localAgent_(localAgent) {}

// The route is also set when only the method is wrong, so such a request still names its endpoint
// here.
std::optional<Route> CanvasApi::routeOf(const ApiRequest& request) { return matchRoute(request.method, request.target).route; }

ApiResponse CanvasApi::handle(const ApiRequest& request) {
    const RouteMatch match = matchRoute(request.method, request.target);
    // The two outcomes that go on below are those for which matchRoute sets a route, which is why
    // it can be dereferenced without a check.
    switch (match.outcome) {
        case RouteMatch::Outcome::BadTarget:
            return errorResponse(400, "malformed request target");
        case RouteMatch::Outcome::UnknownPath:
            return errorResponse(404, "no such endpoint");
        case RouteMatch::Outcome::WrongMethod:
        case RouteMatch::Outcome::Matched:
            break;
    }
    // The exchange checks the application token itself; the device login is
    // how a client without any token gets one.
    if (!opensWithoutToken(*match.route) && !access_.admits(request.authorization))
        return errorResponse(401, "missing, unknown or expired workspace token");
    // Comes after the token check, so a caller without a valid token gets 401 and not 405 on a
    // protected path.
    if (match.outcome == RouteMatch::Outcome::WrongMethod) return errorResponse(405, "method not allowed");
    // Handlers are tried in order: an invalid workspace name is the client's error and gives 400,
    // before the general handler can turn it into 500.
    try {
        return dispatch(match, request);
    } catch (const InvalidWorkspaceName& e) {
        return errorResponse(400, e.what());
    } catch (const std::exception& e) {
        return errorResponse(500, e.what());
    }
}

ApiResponse CanvasApi::dispatch(const RouteMatch& match, const ApiRequest& request) {
    const auto& params = match.params;
    // Parameters are numbered by the variable segments of the route's pattern. For
    // /workspaces/w/hook/n, params[0] is w and params[1] is n, so changing a pattern in the route
    // table means changing the indexes here.
    switch (*match.route) {
        case Route::ListWorkspaces:
            return listWorkspaces();
        case Route::ReadWorkspace:
            return readWorkspace(params[0]);
        case Route::WriteWorkspace:
            return writeWorkspace(params[0], request.body);
        case Route::PatchWorkspace:
            return patchWorkspace(params[0], request.body);
        case Route::RunHook:
            return runHook(params[0], params[1], match);
        case Route::AgentOutline:
            // The workspace in params[0] is not used: an outline is found by agent and mount.
            return agentOutline(params[1], match);
        case Route::TokenExchange:
            return exchangeToken(request);
        case Route::DeviceStart:
            return deviceLogin_.start(request);
        case Route::DeviceToken:
            return deviceLogin_.poll(request);
        case Route::DeviceApprove:
            return deviceLogin_.approve(match);
        case Route::DeviceDeny:
            return deviceLogin_.deny(match);
    }
    // Reached only for a route value without a case above. Leaving out a default lets the compiler
    // warn about a missing one.
    return errorResponse(500, "unhandled route");
}

ApiResponse CanvasApi::listWorkspaces() {
    bj::array list;
    for (auto& summary : store_.list()) {
        bj::object entry{{"name", summary.name}};
        // Title and realtime are left out when unset, so clients must treat a missing key as no
        // title or not realtime.
        if (summary.title) entry["title"] = *summary.title;
        if (summary.realtime) entry["realtime"] = true;
        list.push_back(std::move(entry));
    }
    return jsonResponse(200, list);
}

ApiResponse CanvasApi::readWorkspace(const std::string& name) {
    auto text = store_.readText(name);
    if (!text) return unknownWorkspace(name);
    return verbatimJson(std::move(*text));
}

ApiResponse CanvasApi::writeWorkspace(const std::string& name, const std::string& body) {
    const auto bundle = jsonBody(body);
    // Both checks come before the store is touched, so a refused body leaves the workspace as it
    // was.
    if (!bundle) return errorResponse(400, "body is not valid JSON");
    if (!bundle->is_object()) return errorResponse(400, "a workspace bundle must be a JSON object");
    store_.write(name, *bundle);
    return jsonResponse(200, kOk);
}

ApiResponse CanvasApi::patchWorkspace(const std::string& name, const std::string& body) {
    const auto patch = jsonBody(body);
    if (!patch) return errorResponse(400, "body is not valid JSON");
    try {
        // The patch is applied inside the store's update, to the bundle the store hands over, and
        // not to a copy read earlier. A false result means there is no such workspace. A rejected
        // patch leaves through update as an exception, and its reason picks the status below.
        const bool found = store_.update(name, [&](bj::value& bundle) { bundle::applyPatch(bundle, *patch); });
        if (!found) return unknownWorkspace(name);
    } catch (const bundle::PatchRejected& e) {
        return errorResponse(patchStatus(e.reason()), e.what());
    }
    return jsonResponse(200, kOk);
}

ApiResponse CanvasApi::runHook(const std::string& name, const std::string& nodeId, const RouteMatch& match) {
    const auto text = store_.readText(name);
    if (!text) return unknownWorkspace(name);
    // The bundle must stay a local of this method, because the node found next points into it.
    const bj::value bundle = json::parseJson(*text);
    const auto* node = nodeWithId(bundle, nodeId);
    if (!node) return errorResponse(404, "no node " + nodeId);
    const auto expected = hookTokenOf(*node);
    // The hook token is asked for on top of the workspace token that handle has already checked. A
    // node without a hook gets the same 403 as a wrong token.
    if (!expected || !sameSecret(*expected, queryValue(match, "token"))) return errorResponse(403, "wrong hook token");
    return jsonResponse(200, bj::object{{"ok", true}, {"started", nodeId}});
}

ApiResponse CanvasApi::agentOutline(const std::string& agent, const RouteMatch& match) {
    const std::string mount = queryValue(match, "mount");
    // The local agent comes first and takes the path and language itself. Otherwise the outline
    // saved for this agent and mount is read whole and then narrowed to the path; the language
    // plays no part there.
    if (localAgent_.answers(agent, mount)) return localAgent_.outline(mount, queryValue(match, "path"), queryValue(match, "lang"));
    auto text = readOutlineFile(store_.folder(), agent, mount);
    // Unlike errorResponse, this reply carries "ok": false beside the error.
    if (!text) return jsonResponse(404, bj::object{{"ok", false}, {"error", "no mount " + mount + " of agent " + agent}});
    return verbatimJson(outlineOfFolder(std::move(*text), queryValue(match, "path")));
}

ApiResponse CanvasApi::exchangeToken(const ApiRequest& request) {
    const auto issued = access_.exchange(request.authorization);
    if (!issued) return errorResponse(401, "unknown application token");
    // expires_at is an absolute time in seconds since the Unix epoch, not a remaining lifetime.
    return jsonResponse(200, bj::object{{"token", issued->token}, {"expires_at", issued->expiresAt}});
}

}  // namespace quorvel::canvas_dev
