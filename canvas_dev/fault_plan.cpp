/*
 * Builds faults and hands them out to requests. The static functions choose the kind, the &&
 * functions adjust a temporary fault, and FaultPlan keeps armed faults in the order they were
 * added. take() gives out a copy and counts down the stored one, under the mutex that also guards
 * add() and clear().
 */
#include "canvas_dev/fault_plan.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <algorithm>

namespace quorvel::canvas_dev {

Fault Fault::withStatus(int status) {
    return withStatus(status, "{\"error\":\"injected " + std::to_string(status) + "\"}", "application/json; charset=utf-8");
}

Fault Fault::withStatus(int status, std::string body, std::string contentType) {
    return Fault{.kind = Kind::Status, .status = status, .body = std::move(body), .contentType = std::move(contentType)};
}

Fault Fault::delayed(std::chrono::milliseconds delay) { return Fault{.kind = Kind::Delay, .delay = delay}; }
Fault Fault::dropped() { return Fault{.kind = Kind::Drop}; }
Fault Fault::notJson() { return Fault{.kind = Kind::NotJson}; }
Fault Fault::badUtf8() { return Fault{.kind = Kind::BadUtf8}; }
Fault Fault::truncated() { return Fault{.kind = Kind::Truncated}; }

Fault Fault::heldUntil(std::shared_ptr<const FaultGate> gate) {
    // A delay of 0 ms leaves the gate as the only thing to wait for.
    return delayed(std::chrono::milliseconds(0)).heldBy(std::move(gate));
}

Fault Fault::heldBy(std::shared_ptr<const FaultGate> held) && {
    gate = std::move(held);
    return std::move(*this);
}

// The test thread opens the gate without touching the server's event loop,
// so the held request looks at it now and then.
boost::asio::awaitable<void> FaultGate::passed(boost::asio::any_io_executor executor) const {
    boost::asio::steady_timer timer(executor);
    while (!isOpen()) {
        timer.expires_after(std::chrono::milliseconds(5));
        // as_tuple hands back a timer error as a value instead of throwing it, so the loop simply
        // checks the gate again.
        co_await timer.async_wait(boost::asio::as_tuple(boost::asio::use_awaitable));
    }
}

Fault Fault::times(int count) && {
    remaining = count;
    return std::move(*this);
}

Fault Fault::always() && { return std::move(*this).times(kAlways); }

void FaultPlan::add(std::optional<Route> route, Fault fault) {
    const std::lock_guard lock(mutex_);
    armed_.push_back(Armed{route, std::move(fault)});
}

void FaultPlan::clear() {
    const std::lock_guard lock(mutex_);
    armed_.clear();
}

std::optional<Fault> FaultPlan::take(std::optional<Route> route) {
    const std::lock_guard lock(mutex_);
    // A fault armed for one route does not fit a request without a route, since a filled optional
    // never equals an empty one.
    const auto fits = [&](const Armed& armed) { return !armed.route || armed.route == route; };
    const auto found = std::find_if(armed_.begin(), armed_.end(), fits);
    if (found == armed_.end()) return std::nullopt;
    Fault fault = found->fault;
    // kAlways is tested first, so it is not counted down. With remaining at 2, the first take
    // leaves 1, and the second reaches 0 and removes the entry.
    if (found->fault.remaining != Fault::kAlways && --found->fault.remaining <= 0) armed_.erase(found);
    return fault;
}

}  // namespace quorvel::canvas_dev
