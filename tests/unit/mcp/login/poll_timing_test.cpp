// How the start answer's "expires_in" and "interval" become the login's
// expiry time and poll interval.
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_mcp/login/poll_timing.hpp"

#include <gtest/gtest.h>

namespace {

using quorvel::mcp::pollTimingOf;

// Expiry is held within 1 to 600 seconds and defaults to 600; the interval is held within 1 to 15
// and defaults to 2.
TEST(LoginPollTiming, TruncatesDefaultsAndBoundsBothValues) {
    struct Case {
        const char* reply;
        long expiry;
        long interval;
    };
    // Fractions are cut, not rounded, before the lower bound applies: 2.9 gives 2, while 0.5
    // becomes 0 and is raised to 1. Values like 1e300 fit no integer type, so they have to be
    // bounded before conversion. A member of another type, even the string "30", counts as missing
    // and takes the default.
    const Case cases[] = {
        {R"({})", 600, 2},
        {R"({"expires_in": 30, "interval": 5})", 30, 5},
        {R"({"expires_in": 3600, "interval": 60})", 600, 15},
        {R"({"expires_in": 0, "interval": 0})", 1, 1},
        {R"({"expires_in": -40, "interval": -1})", 1, 1},
        {R"({"expires_in": 90.99, "interval": 2.9})", 90, 2},
        {R"({"expires_in": 0.5, "interval": 1.999})", 1, 1},
        {R"({"expires_in": 1e300, "interval": -1e300})", 600, 1},
        {R"({"expires_in": 18446744073709551615, "interval": 15.5})", 600, 15},
        {R"({"expires_in": "30", "interval": "5"})", 600, 2},
        {R"({"expires_in": null, "interval": true})", 600, 2},
        {R"({"expires_in": [30], "interval": {"s": 5}})", 600, 2},
    };
    for (const Case& c : cases) {
        const auto timing = pollTimingOf(quorvel::json::parseJson(c.reply).as_object());
        EXPECT_EQ(timing.expiry.count(), c.expiry) << c.reply;
        EXPECT_EQ(timing.interval.count(), c.interval) << c.reply;
    }
}

}  // namespace
