#include "quorvel_core/json/json_write.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace quorvel::json {
namespace {

namespace bj = boost::json;

constexpr char kHex[] = "0123456789abcdef";

// Bytes an escape adds: one for the two-character escapes, five for \u00XX.
constexpr std::array<std::uint8_t, 256> kExtraBytes = [] {
    std::array<std::uint8_t, 256> extra{};
    for (int c = 0; c < 0x20; ++c) extra[c] = 5;
    for (unsigned char c : {'\b', '\f', '\n', '\r', '\t', '"', '\\'}) extra[c] = 1;
    return extra;
}();

bool needsEscape(unsigned char c) { return kExtraBytes[c] != 0; }

// The high bit of each byte of the word (read little-endian) that is below
// 0x20, a quote or a backslash: the usual bit tricks for "a byte is less than
// n" and "a byte is zero". Bits above the first hit may be false, the lowest
// set bit never is.
std::uint64_t escapeBits(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighs = 0x8080808080808080;
    const auto zeroBytes = [](std::uint64_t w) { return (w - kOnes) & ~w & kHighs; };
    const std::uint64_t below20 = (word - 0x20 * kOnes) & ~word & kHighs;
    return below20 | zeroBytes(word ^ ('"' * kOnes)) | zeroBytes(word ^ ('\\' * kOnes));
}

// Where the next byte that needs an escape is, from `at` on; the size when
// there is none. Eight bytes at a time: most text needs no escape at all.
std::size_t nextEscape(std::string_view text, std::size_t at) {
    if constexpr (std::endian::native == std::endian::little) {
        for (; at + 8 <= text.size(); at += 8) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + at, 8);
            const std::uint64_t bits = escapeBits(word);
            if (bits != 0) return at + static_cast<std::size_t>(std::countr_zero(bits)) / 8;
        }
    }
    while (at < text.size() && !needsEscape(static_cast<unsigned char>(text[at]))) ++at;
    return at;
}

// Writes the escape of `c` at `at`; returns the end of what it wrote.
char* writeEscape(char* at, unsigned char c) {
    *at++ = '\\';
    switch (c) {
        case '"': *at++ = '"'; return at;
        case '\\': *at++ = '\\'; return at;
        case '\b': *at++ = 'b'; return at;
        case '\f': *at++ = 'f'; return at;
        case '\n': *at++ = 'n'; return at;
        case '\r': *at++ = 'r'; return at;
        case '\t': *at++ = 't'; return at;
        default:
            for (const char letter : {'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]}) *at++ = letter;
            return at;
    }
}

template <typename Integer>
void appendInteger(std::string& out, Integer value) {
    std::array<char, 24> buffer;
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

class Writer {
public:
    Writer(std::string& out, int indentStep) : out_(out), indentStep_(indentStep) {}

    void write(const bj::value& value) {
        switch (value.kind()) {
            case bj::kind::null: out_ += "null"; return;
            case bj::kind::bool_: out_ += value.get_bool() ? "true" : "false"; return;
            case bj::kind::int64: appendInteger(out_, value.get_int64()); return;
            case bj::kind::uint64: appendInteger(out_, value.get_uint64()); return;
            case bj::kind::double_: appendReal(out_, value.get_double()); return;
            case bj::kind::string: appendQuoted(out_, value.get_string()); return;
            case bj::kind::array: writeArray(value.get_array()); return;
            case bj::kind::object: writeObject(value.get_object()); return;
        }
    }

private:
    std::string& out_;
    int indentStep_;
    int depth_ = 0;

    void newline() {
        if (indentStep_ == 0) return;
        out_ += '\n';
        out_.append(static_cast<std::size_t>(depth_ * indentStep_), ' ');
    }

    void writeArray(const bj::array& array) {
        if (array.empty()) {
            out_ += "[]";
            return;
        }
        out_ += '[';
        ++depth_;
        bool first = true;
        for (const auto& element : array) {
            if (!first) out_ += ',';
            first = false;
            newline();
            write(element);
        }
        --depth_;
        newline();
        out_ += ']';
    }

    void writeObject(const bj::object& object) {
        if (object.empty()) {
            out_ += "{}";
            return;
        }
        out_ += '{';
        ++depth_;
        bool first = true;
        for (const auto& entry : object) {
            if (!first) out_ += ',';
            first = false;
            newline();
            appendQuoted(out_, entry.key());
            out_ += indentStep_ ? ": " : ":";
            write(entry.value());
        }
        --depth_;
        newline();
        out_ += '}';
    }
};

// Whole numbers below 2^53 are written from their integer digits, which
// costs a fraction of the shortest-double search, wherever that search would
// give the same text: its shortest digits are then the integer's without
// trailing zeros, and it takes the fixed form unless the scientific one
// ("d.ddde+XX") is shorter. False, and nothing written, for other values.
bool appendWholeReal(std::string& out, double value) {
    constexpr double kExactWholeLimit = 9007199254740992.0;  // 2^53
    if (!(std::abs(value) < kExactWholeLimit) || value != std::trunc(value) || std::signbit(value)) return false;
    std::array<char, 24> buffer;
    const char* end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<std::int64_t>(value)).ptr;
    const std::string_view digits(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    const std::size_t significant = value == 0 ? 1 : digits.find_last_not_of('0') + 1;
    constexpr std::size_t kExponentLength = 4;  // "e+15"
    const std::size_t scientific = significant + (significant > 1 ? 1 : 0) + kExponentLength;
    if (digits.size() > scientific) return false;
    out += digits;
    out += ".0";
    return true;
}

}  // namespace

void appendReal(std::string& out, double value) {
    if (appendWholeReal(out, value)) return;
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    std::array<char, 32> buffer;
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    out += text;
    if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

std::size_t escapedLength(std::string_view text) {
    std::size_t length = text.size();
    for (std::size_t at = nextEscape(text, 0); at < text.size(); at = nextEscape(text, at + 1))
        length += kExtraBytes[static_cast<unsigned char>(text[at])];
    return length;
}

void appendQuoted(std::string& out, std::string_view text) {
    out += '"';
    appendEscaped(out, text);
    out += '"';
}

void appendEscaped(std::string& out, std::string_view text) {
    // Measured first: most texts need no escape and are copied whole; the
    // rest are written in place, in runs between the escapes, so that a
    // large text goes into its buffer once instead of being copied along as
    // the buffer grows.
    const std::size_t length = escapedLength(text);
    if (length == text.size()) {
        out.append(text);
        return;
    }
    const std::size_t start = out.size();
    out.resize(start + length);
    char* cursor = out.data() + start;
    std::size_t runStart = 0;
    for (std::size_t at = nextEscape(text, 0); at < text.size(); at = nextEscape(text, runStart)) {
        cursor = std::copy(text.data() + runStart, text.data() + at, cursor);
        cursor = writeEscape(cursor, static_cast<unsigned char>(text[at]));
        runStart = at + 1;
    }
    std::copy(text.data() + runStart, text.data() + text.size(), cursor);
}

void appendJson(std::string& out, const bj::value& value) { Writer(out, 0).write(value); }

std::string toJson(const bj::value& value) {
    std::string out;
    appendJson(out, value);
    return out;
}

std::string toPrettyJson(const bj::value& value) {
    std::string out;
    Writer(out, 2).write(value);
    return out;
}

}  // namespace quorvel::json
