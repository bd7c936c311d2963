/*
 * Converts a JSON value to a double according to its kind, reporting failure as NaN and never as
 * an error. Text is trimmed, loses at most one sign, and is then matched as a special word,
 * hexadecimal or decimal. The decimal grammar is checked in full before from_chars runs, so the
 * conversion itself only has to deal with range. Lists call back into jsToNum, so nested
 * one-element lists unwrap recursively.
 */
#include "quorvel_core/json/js_to_num.hpp"

#include "quorvel_core/text/trim.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string_view>

namespace quorvel::json {

namespace bj = boost::json;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr long long kExponentClamp = 1'000'000'000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Counts the digits from `at` on; zero when `at` is already at the end.
std::size_t digitRun(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && isDigit(text[end])) ++end;
    return end - at;
}

// Digits with an optional fraction (".5" and "5." included) and exponent;
// from_chars alone would also take "inf", "nan" and hexadecimal forms.
bool isDecimalReal(std::string_view text) {
    std::size_t at = digitRun(text, 0);
    std::size_t digits = at;
    if (at < text.size() && text[at] == '.') {
        const std::size_t fraction = digitRun(text, at + 1);
        digits += fraction;
        at += 1 + fraction;
    }
    // Digits on either side of the point count together, so a lone "." is refused while "5."
    // passes.
    if (digits == 0) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        const std::size_t exponent = digitRun(text, at);
        // An exponent mark needs digits: from_chars would read "1e" as 1 and leave the rest.
        if (exponent == 0) return false;
        at += exponent;
    }
    return at == text.size();
}

// Decimal exponent of the value's leading significant digit ("250" gives 2,
// "0.05e3" gives 1). Only its sign matters, so a huge explicit exponent is
// clamped rather than read exactly.
long long leadingExponent(std::string_view text) {
    const std::size_t e = std::min(text.find_first_of("eE"), text.size());
    const std::string_view mantissa = text.substr(0, e);
    const auto point = static_cast<long long>(std::min(mantissa.find('.'), mantissa.size()));
    const auto first = static_cast<long long>(mantissa.find_first_not_of("0."));
    // Before the point, one is subtracted because the units digit has exponent 0. In "0.05e3" the
    // point is at 1 and the first significant digit at 3, giving -2, which the written exponent
    // raises to 1.
    long long exponent = first < point ? point - first - 1 : point - first;
    if (e == text.size()) return exponent;
    std::string_view written = text.substr(e + 1);
    const bool negative = written.starts_with('-');
    // from_chars takes no plus, and with the minus removed too, an exponent too long to read is
    // clamped as a magnitude and gets its sign below.
    if (written.starts_with('+') || negative) written.remove_prefix(1);
    long long value = 0;
    const auto [end, error] = std::from_chars(written.data(), written.data() + written.size(), value);
    if (error != std::errc()) value = kExponentClamp;
    return exponent + (negative ? -value : value);
}

// Expects text that isDecimalReal accepted. "1e400" has leading exponent 400 and gives infinity;
// "1e-400" gives 0.
double parseDecimal(std::string_view text) {
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Out of range leaves `number` untouched: the magnitude was too large or too small.
    if (error == std::errc::result_out_of_range) return leadingExponent(text) > 0 ? kInfinity : 0.0;
    return number;
}

// The caller has removed one sign, so "--5" arrives as "-5" and fails the decimal check.
double parseUnsigned(std::string_view text) {
    if (text == "Infinity") return kInfinity;
    if (text == "NaN") return kNaN;
    if (text.starts_with("0x")) {
        std::uint64_t number = 0;
        const std::string_view digits = text.substr(2);
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number, 16);
        // The whole remainder must be hexadecimal digits that fit in 64 bits; "0x" and "0x1g" both
        // give NaN.
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return kNaN;
        return static_cast<double>(number);
    }
    if (!isDecimalReal(text)) return kNaN;
    return parseDecimal(text);
}

double parseText(std::string_view raw) {
    const std::string_view text = text::trimmed(raw);
    if (text.empty()) return 0;
    // Negating afterwards lets "-Infinity" work through the same word test, and NaN stays NaN.
    if (text.front() == '-') return -parseUnsigned(text.substr(1));
    if (text.front() == '+') return parseUnsigned(text.substr(1));
    return parseUnsigned(text);
}

double listToNum(const bj::array& list) {
    if (list.empty()) return 0;
    // The element follows all the rules again: [["5"]] gives 5 and [null] gives 0.
    if (list.size() == 1) return jsToNum(list.front());
    return kNaN;
}

}  // namespace

double jsToNum(const bj::value* value) { return value == nullptr ? 0 : jsToNum(*value); }

double jsToNum(const bj::value& value) {
    switch (value.kind()) {
        case bj::kind::null:
            return 0;
        case bj::kind::bool_:
            return value.get_bool() ? 1 : 0;
        case bj::kind::int64:
            return static_cast<double>(value.get_int64());
        case bj::kind::uint64:
            return static_cast<double>(value.get_uint64());
        case bj::kind::double_:
            return value.get_double();
        case bj::kind::string:
            return parseText(value.get_string());
        case bj::kind::array:
            return listToNum(value.get_array());
        case bj::kind::object:
            return kNaN;
    }
    // Reached only for a kind outside the enumerators.
    return kNaN;
}

}  // namespace quorvel::json
