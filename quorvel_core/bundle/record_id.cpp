/*
 * Builds ids from a prefix and a count of microseconds in base 36. The overload without a time
 * reads the clock and hands over to the other, whose result depends on its arguments alone.
 */
#include "quorvel_core/bundle/record_id.hpp"

#include <algorithm>
#include <chrono>

namespace quorvel::bundle {

std::string base36(std::uint64_t value) {
    static constexpr std::string_view kDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string digits;
    // Digits come out lowest first and are reversed below: 71 gives "z" (35), then "1", so "1z".
    // The body runs once even for 0.
    do {
        digits += kDigits[value % 36];
        value /= 36;
    } while (value != 0);
    std::reverse(digits.begin(), digits.end());
    return digits;
}

std::string recordId(std::string_view prefix, std::uint64_t microsSinceEpoch) {
    return std::string(prefix) + base36(microsSinceEpoch);
}

std::string recordId(std::string_view prefix) {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count();
    return recordId(prefix, static_cast<std::uint64_t>(micros));
}

}  // namespace quorvel::bundle
