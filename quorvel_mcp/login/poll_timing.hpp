#pragma once

#include <boost/json/object.hpp>

#include <chrono>

namespace quorvel::mcp {

// How long a device login may wait for approval and how often it asks.
struct PollTiming {
    std::chrono::seconds expiry;
    std::chrono::seconds interval;
};

// From the start answer's "expires_in" and "interval": a number is cut to
// whole seconds, anything else takes the default (600 and 2), and the
// result is kept within 1..600 and 1..15 seconds, so a server cannot make
// the login spin or hang for hours.
PollTiming pollTimingOf(const boost::json::object& startReply);

}  // namespace quorvel::mcp
