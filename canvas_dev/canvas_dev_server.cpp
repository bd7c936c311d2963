/*
 * Wires the store, access control, device login, local agent, API, room and HTTP server into one
 * development server. HTTP requests go through the API to the store, and each change the store
 * reports is passed to the room for publishing. Two further methods let the owner read a workspace
 * and save an outline without HTTP.
 */
#include "canvas_dev/canvas_dev_server.hpp"

#include "canvas_dev/outline_files.hpp"
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"

namespace quorvel::canvas_dev {

// Members are built in the order the class declares them, not the order written here, so each must
// be declared after those it refers to. The lambdas capture this, so the object must not move. The
// room passes a bare token, while admits expects a whole header, hence the added "Bearer "; an
// empty token then fails as a header without credentials.
CanvasDevServer::CanvasDevServer(CanvasDevOptions options)
    : options_(std::move(options)),
      store_(options_.dataDir),
      access_(AccessOptions{options_.appToken, options_.workspaceToken, options_.tokenTtl}),
      deviceLogins_(options_.deviceLogin),
      deviceLoginApi_(deviceLogins_, access_, [this] { return baseUrl(); }),
      localAgent_(options_.mounts, options_.localOutline),
      api_(store_, access_, deviceLoginApi_, localAgent_),
      room_([this](std::string_view token) { return access_.admits("Bearer " + std::string(token)); },
            [this] { return !access_.isOpen(); },
            [this](std::string_view ws) { return store_.readText(ws).has_value(); }),
      http_(api_, faults_, log_, room_) {
    store_.setChangeListener([this](std::string_view name) { room_.publishDelta(name); });
}

// Stops the HTTP server before the members it refers to are destroyed. After an explicit stop,
// http_.stop() is thus called a second time.
CanvasDevServer::~CanvasDevServer() { stop(); }

void CanvasDevServer::start() { http_.start(options_.host, options_.port); }

void CanvasDevServer::stop() { http_.stop(); }

std::string CanvasDevServer::baseUrl() const {
    const bool ipv6 = options_.host.find(':') != std::string::npos;
    const std::string host = ipv6 ? "[" + options_.host + "]" : options_.host;
    return "http://" + host + ":" + std::to_string(port());
}

std::optional<boost::json::value> CanvasDevServer::readWorkspace(std::string_view name) const {
    const auto text = store_.readText(name);
    if (!text) return std::nullopt;
    return json::parseJson(*text);
}

void CanvasDevServer::putOutline(std::string_view agent, std::string_view mount, const boost::json::value& outline) {
    // Saved under the same folder, agent and mount by which the API looks up outlines the local
    // agent does not answer.
    writeOutlineFile(store_.folder(), agent, mount, json::toJson(outline));
}

}  // namespace quorvel::canvas_dev
