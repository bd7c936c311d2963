#include "quorvel_core/json/json_write.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

constexpr std::size_t kBlock = 16;

// One bit per byte of the 16 at `p` that needs an escape (below 0x20, a
// quote or a backslash), the first byte in the lowest bit. Text is scanned
// a block at a time: escapes are rare in most texts and every few bytes in
// JSON text (its quotes), and a mask serves both.
std::uint32_t escapeMask(const char* p) {
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Bytes below 0x20 are those whose unsigned minimum with 0x1F is themselves.
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x1F)), bytes);
    const __m128i quote = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'));
    const __m128i backslash = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_or_si128(control, _mm_or_si128(quote, backslash))));
#else
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < kBlock; ++i) mask |= std::uint32_t{needsEscape(static_cast<unsigned char>(p[i]))} << i;
    return mask;
#endif
}

// Calls `onEscape(at)` for each byte of `text` that needs an escape, in order.
template <typename OnEscape>
void forEachEscape(std::string_view text, OnEscape onEscape) {
    std::size_t at = 0;
    for (; at + kBlock <= text.size(); at += kBlock)
        for (std::uint32_t mask = escapeMask(text.data() + at); mask != 0; mask &= mask - 1)
            onEscape(at + static_cast<std::size_t>(std::countr_zero(mask)));
    for (; at < text.size(); ++at)
        if (needsEscape(static_cast<unsigned char>(text[at]))) onEscape(at);
}

// Writes the escape of `c` at `at`; returns the end of what it wrote.
inline char* writeEscape(char* at, unsigned char c) {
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
// ("d.ddde+XX") is shorter. Returns the end of the digits written at
// `first`, or nullptr (and nothing worth reading written) for other values.
char* wholeRealDigits(char* first, char* last, double value) {
    constexpr double kExactWholeLimit = 9007199254740992.0;  // 2^53
    if (!(value >= 0 && value < kExactWholeLimit) || std::signbit(value)) return nullptr;
    // The cast truncates; below the limit it is exact, so equality means whole.
    const auto whole = static_cast<std::int64_t>(value);
    if (static_cast<double>(whole) != value) return nullptr;
    char* end = std::to_chars(first, last, whole).ptr;
    const std::string_view digits(first, static_cast<std::size_t>(end - first));
    const std::size_t significant = whole == 0 ? 1 : digits.find_last_not_of('0') + 1;
    constexpr std::size_t kExponentLength = 4;  // "e+15"
    const std::size_t scientific = significant + (significant > 1 ? 1 : 0) + kExponentLength;
    return digits.size() > scientific ? nullptr : end;
}

}  // namespace

// Formatted in a buffer and appended once: the geometry of a large scene
// writes hundreds of thousands of reals.
void appendReal(std::string& out, double value) {
    std::array<char, 40> buffer;
    char* const first = buffer.data();
    char* const last = first + buffer.size() - 2;  // room for ".0"
    char* end = wholeRealDigits(first, last, value);
    if (end == nullptr) {
        if (!std::isfinite(value)) {
            out += "null";
            return;
        }
        end = std::to_chars(first, last, value).ptr;
        if (std::string_view(first, static_cast<std::size_t>(end - first)).find_first_of(".e") !=
            std::string_view::npos) {
            out.append(first, end);
            return;
        }
    }
    *end++ = '.';
    *end++ = '0';
    out.append(first, end);
}

std::size_t escapedLength(std::string_view text) {
    std::size_t length = text.size();
    forEachEscape(text, [&](std::size_t at) { length += kExtraBytes[static_cast<unsigned char>(text[at])]; });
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
    // Whole blocks are stored at the cursor, which then moves only past the
    // bytes before the block's first escape. The store stays inside the
    // exact room: what is left to write is at least what is left to read.
    // (Room beyond what was asked would make a caller's exact reservation
    // grow, doubling a large text's buffer.)
    const std::size_t start = out.size();
    out.resize(start + length);
    char* cursor = out.data() + start;
    const char* in = text.data();
    std::size_t at = 0;
    while (at + kBlock <= text.size()) {
        const std::uint32_t mask = escapeMask(in + at);
        std::memcpy(cursor, in + at, kBlock);
        if (mask == 0) {
            cursor += kBlock;
            at += kBlock;
            continue;
        }
        const auto run = static_cast<std::size_t>(std::countr_zero(mask));
        cursor = writeEscape(cursor + run, static_cast<unsigned char>(in[at + run]));
        at += run + 1;
    }
    for (; at < text.size(); ++at) {
        const auto c = static_cast<unsigned char>(in[at]);
        cursor = needsEscape(c) ? writeEscape(cursor, c) : (*cursor = static_cast<char>(c), cursor + 1);
    }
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
