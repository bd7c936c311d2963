/*
 * Reduces a series of call times to order statistics and formats them as JSON members. The series
 * is sorted once, and every percentile and both extremes are read from that order by position.
 */
#include "latency_summary.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace quorvel::bench {
namespace {

double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Needs a sorted series that isn't empty. With 10 durations, 90 percent gives rank 9 and index 8,
// while 99 percent rounds 9.9 up to rank 10, the slowest call.
double nearestRank(const std::vector<Clock::duration>& sorted, double percent) {
    const auto rank = static_cast<std::size_t>(std::ceil(percent / 100.0 * static_cast<double>(sorted.size())));
    return milliseconds(sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1]);
}

}  // namespace

LatencySummary summarize(std::vector<Clock::duration> durations, double seconds) {
    // An empty series has no front, back or rank to read.
    if (durations.empty()) throw std::invalid_argument("no timed calls");
    std::sort(durations.begin(), durations.end());
    return {durations.size(),
            seconds,
            nearestRank(durations, 50),
            nearestRank(durations, 90),
            nearestRank(durations, 99),
            milliseconds(durations.front()),
            milliseconds(durations.back())};
}

std::string summaryJsonMembers(const LatencySummary& s) {
    char text[320];
    std::snprintf(text, sizeof text,
                  "\"calls\":%zu,\"seconds\":%.6f,\"calls_per_s\":%.1f,\"median_ms\":%.6f,\"p90_ms\":%.6f,"
                  "\"p99_ms\":%.6f,\"min_ms\":%.6f,\"max_ms\":%.6f",
                  s.calls, s.seconds, static_cast<double>(s.calls) / s.seconds, s.medianMs, s.p90Ms, s.p99Ms, s.minMs,
                  s.maxMs);
    return text;
}

}  // namespace quorvel::bench
