/*
 * Formats doubles by taking the shortest scientific digits from std::to_chars and laying them out
 * again as an integer, a fraction or an exponent form. Zero, negative and non-finite values are
 * settled first, since the digit helpers work only on positive finite input. JSON integers never
 * pass through a double.
 */
#include "quorvel_core/json/format_num.hpp"

#include "quorvel_core/json/text_form.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace quorvel::json {

namespace {

// Decimal exponents from which reals are written in exponent form.
constexpr int kFirstFixedExponent = -6;   // 1e-6 is still "0.000001"
constexpr int kFirstExponentForm = 21;    // 1e21 is "1e+21"

// The shortest digits that read back as `number` (positive, finite) and the
// decimal exponent of the first of them.
struct ShortestDigits {
    std::string digits;
    int exponent;
};

ShortestDigits shortestDigits(double number) {
    // At most 17 digits, a point and an exponent such as e-308 are written, well within the
    // buffer.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    // The form is d[.ddd]e±xx.
    const std::size_t e = text.find('e');
    ShortestDigits out{std::string(text.substr(0, e)), 0};
    if (out.digits.size() > 1) out.digits.erase(1, 1);  // drop the decimal point
    // Skips the 'e' and its sign, because from_chars rejects a leading plus; the sign is applied
    // afterwards.
    const char* exponent = text.data() + e + 2;
    std::from_chars(exponent, text.data() + text.size(), out.exponent);
    if (text[e + 1] == '-') out.exponent = -out.exponent;
    return out;
}

std::string positiveReal(double number) {
    const auto [digits, exponent] = shortestDigits(number);
    const int count = static_cast<int>(digits.size());
    const int integerDigits = exponent + 1;
    if (exponent >= kFirstFixedExponent && exponent < kFirstExponentForm) {
        // For 2500 the digits are "25" and integerDigits is 4, so two zeros are appended.
        if (integerDigits >= count) return digits + std::string(static_cast<std::size_t>(integerDigits - count), '0');
        if (integerDigits > 0) {
            return digits.substr(0, static_cast<std::size_t>(integerDigits)) + "." +
                   digits.substr(static_cast<std::size_t>(integerDigits));
        }
        // For 0.05 the digits are "5" and integerDigits is -1, so one zero follows the point.
        return "0." + std::string(static_cast<std::size_t>(-integerDigits), '0') + digits;
    }
    std::string mantissa = digits.substr(0, 1);
    if (count > 1) mantissa += "." + digits.substr(1);
    // Going through an int drops the padding zero of to_chars: "1e-07" becomes "1e-7".
    return mantissa + (exponent < 0 ? "e-" : "e+") + std::to_string(std::abs(exponent));
}

}  // namespace

std::string formatNum(double number) {
    if (std::isnan(number)) return "NaN";
    if (std::isinf(number)) return number > 0 ? "Infinity" : "-Infinity";
    // -0.0 also compares equal to zero, so it loses its sign here.
    if (number == 0) return "0";
    if (number < 0) return "-" + positiveReal(-number);
    return positiveReal(number);
}

std::string formatNum(const boost::json::value& number) {
    // Printed directly, so integers beyond 2^53 keep all their digits.
    if (number.is_int64()) return std::to_string(number.get_int64());
    if (number.is_uint64()) return std::to_string(number.get_uint64());
    if (number.is_double()) return formatNum(number.get_double());
    return json::textForm(number);
}

}  // namespace quorvel::json
