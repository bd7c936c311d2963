#pragma once

#include <string>
#include <string_view>

namespace quorvel::json {

// Reads a real from its own text with correct rounding, for the parser's
// event handlers: the stock conversion can land on a neighbouring double,
// which would shift stored coordinates on every write-back. A number split
// across input pieces arrives as parts before its last piece.
class ExactReal {
public:
    void addPart(std::string_view part) { text_.append(part); }
    void clear() { text_.clear(); }

    // The value of the number whose last piece is `tail`; `approximate` is the
    // parser's own reading, kept for magnitudes out of range.
    double finish(double approximate, std::string_view tail);

private:
    std::string text_;
};

}  // namespace quorvel::json
