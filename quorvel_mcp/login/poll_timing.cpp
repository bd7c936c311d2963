#include "quorvel_mcp/login/poll_timing.hpp"

#include <algorithm>
#include <cmath>

namespace quorvel::mcp {
namespace {

// Bounded while still a double, so that huge or negative numbers never
// overflow the conversion to an integer.
std::chrono::seconds boundedSeconds(const boost::json::value* value, double fallback, double most) {
    const double seconds = value && value->is_number() ? std::trunc(value->to_number<double>()) : fallback;
    return std::chrono::seconds(static_cast<std::int64_t>(std::clamp(seconds, 1.0, most)));
}

}  // namespace

PollTiming pollTimingOf(const boost::json::object& startReply) {
    return PollTiming{
        .expiry = boundedSeconds(startReply.if_contains("expires_in"), 600, 600),
        .interval = boundedSeconds(startReply.if_contains("interval"), 2, 15),
    };
}

}  // namespace quorvel::mcp
