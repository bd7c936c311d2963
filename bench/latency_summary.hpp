#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace quorvel::bench {

using Clock = std::chrono::steady_clock;

// Order statistics of a series of timed calls.
struct LatencySummary {
    std::size_t calls = 0;
    double seconds = 0;  // the whole series, end to end
    double medianMs = 0;
    double p90Ms = 0;
    double p99Ms = 0;
    double minMs = 0;
    double maxMs = 0;
};

// `durations` in the order they were taken; `seconds` is the wall time of
// the whole series (for a rate). Percentiles use the nearest rank.
LatencySummary summarize(std::vector<Clock::duration> durations, double seconds);

// The summary as the members of a JSON object, without the braces.
std::string summaryJsonMembers(const LatencySummary& summary);

}  // namespace quorvel::bench
