#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace quorvel::canvas_dev {

class CanvasApi;
class FaultPlan;
class RequestLog;
class RoomHub;

// HTTP/1.1 in front of the canvas API, on one background thread with its own
// event loop. Every request read is logged, then either shown an armed fault
// or answered by the API.
class HttpServer {
public:
    HttpServer(CanvasApi& api, FaultPlan& faults, RequestLog& log, RoomHub& room);
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;
    ~HttpServer();

    // Binds and listens (port 0: any free port), then serves in the
    // background. Returns once connections are accepted; throws when the
    // address cannot be bound or the server already runs.
    void start(const std::string& host, std::uint16_t port);
    std::uint16_t port() const { return port_; }
    // Closes the listener and every open connection and joins the thread.
    void stop();

private:
    struct Running;

    CanvasApi& api_;
    FaultPlan& faults_;
    RequestLog& log_;
    RoomHub& room_;
    std::unique_ptr<Running> running_;
    std::uint16_t port_ = 0;
};

}  // namespace quorvel::canvas_dev
