#include "quorvel_core/json/exact_real.hpp"

#include <charconv>

namespace quorvel::json {

double ExactReal::finish(double approximate, std::string_view tail) {
    std::string_view text = tail;
    if (!text_.empty()) {
        text_.append(tail);
        text = text_;
    }
    double exact = approximate;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), exact);
    // Out-of-range magnitudes keep the parser's own (infinite or zero) result.
    if (ec != std::errc() || end != text.data() + text.size()) exact = approximate;
    text_.clear();
    return exact;
}

}  // namespace quorvel::json
