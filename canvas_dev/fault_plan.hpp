#pragma once

#include "canvas_dev/route.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::canvas_dev {

// Holds back the requests of the faults that name it until a test opens it,
// so that a test decides when a hanging answer goes on. Opened from any thread.
class FaultGate {
public:
    void open() { open_ = true; }
    bool isOpen() const { return open_; }
    // Completes once the gate is open (at once when it already is).
    boost::asio::awaitable<void> passed(boost::asio::any_io_executor executor) const;

private:
    std::atomic<bool> open_{false};
};

// A misbehaviour the server shows instead of (or, for a delay, before) its
// normal answer, so that tests can drive a client through its failure paths.
struct Fault {
    enum class Kind {
        Status,     // answer `status` with `body` and `contentType`; the request is not applied
        Delay,      // wait `delay`, then answer normally
        Drop,       // close the connection without answering
        NotJson,    // answer 200 with a body that is not JSON
        BadUtf8,    // answer 200 with a body that is not valid UTF-8
        Truncated,  // announce a longer body than is sent, then close
    };
    static constexpr int kAlways = -1;

    Kind kind = Kind::Status;
    int status = 500;
    std::string body{};
    std::string contentType{};
    std::chrono::milliseconds delay{0};
    int remaining = 1;  // how many requests it hits; kAlways for every one
    std::shared_ptr<const FaultGate> gate{};  // when set, nothing happens before it opens

    // A status with a JSON error body ({"error": "injected <status>"}).
    static Fault withStatus(int status);
    // A status with a body of any kind, e.g. an HTML error page.
    static Fault withStatus(int status, std::string body, std::string contentType);
    static Fault delayed(std::chrono::milliseconds delay);
    static Fault dropped();
    static Fault notJson();
    static Fault badUtf8();
    static Fault truncated();
    // The normal answer, once the gate opens.
    static Fault heldUntil(std::shared_ptr<const FaultGate> gate);

    Fault times(int count) &&;
    Fault heldBy(std::shared_ptr<const FaultGate> gate) &&;
    Fault always() &&;
};

// Faults waiting for requests, shared between the server thread and the test
// thread that sets them. The first armed fault that fits a request is used
// and counted down.
class FaultPlan {
public:
    // Arms a fault for one route, or for every request when route is empty.
    void add(std::optional<Route> route, Fault fault);
    void clear();
    // The fault for a request to `route` (empty: the path names no endpoint).
    std::optional<Fault> take(std::optional<Route> route);

private:
    struct Armed {
        std::optional<Route> route;
        Fault fault;
    };
    std::mutex mutex_;
    std::vector<Armed> armed_;
};

}  // namespace quorvel::canvas_dev
