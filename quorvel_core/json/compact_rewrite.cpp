#include "quorvel_core/json/compact_rewrite.hpp"

#include "quorvel_core/json/exact_real.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_core/json/parse_limits.hpp"
#include "quorvel_core/json/skipped_value.hpp"

#include <boost/json/basic_parser_impl.hpp>

#include <algorithm>
#include <charconv>
#include <vector>

namespace quorvel::json {
namespace {

namespace bj = boost::json;

// Writes each parser event at once; keeps, per open container, whether an
// element was written and, for objects, the keys seen.
class CompactWriter : public HandlerLimits {
public:

    std::string* out = nullptr;
    std::string_view droppedKey;
    CompactForm form = CompactForm::plain;
    bool topIsObject = false;
    bool repeatedKey = false;

    bool on_document_begin(bj::error_code&) { return true; }
    bool on_document_end(bj::error_code&) { return true; }
    bool on_array_begin(bj::error_code&) { return open('['); }
    bool on_array_end(std::size_t, bj::error_code&) { return close(']'); }
    bool on_object_begin(bj::error_code&) {
        if (levels_.empty()) topIsObject = true;
        return open('{');
    }
    bool on_object_end(std::size_t, bj::error_code&) {
        std::vector<std::string>& keys = keysAt(levels_.size() - 1);
        if (keys.size() > kKeysComparedInTurn) {
            std::sort(keys.begin(), keys.end());
            if (std::adjacent_find(keys.begin(), keys.end()) != keys.end()) repeatedKey = true;
        }
        return close('}');
    }
    bool on_string_part(bj::string_view s, std::size_t, bj::error_code&) {
        pending_.append(s.data(), s.size());
        return true;
    }
    bool on_string(bj::string_view s, std::size_t, bj::error_code&) {
        if (!scalar()) {
            pending_.clear();
            return true;
        }
        // A string that came in one piece is written from the input itself.
        if (pending_.empty()) {
            putString(s);
        } else {
            pending_.append(s.data(), s.size());
            putString(pending_);
            pending_.clear();
        }
        return true;
    }
    bool on_key_part(bj::string_view s, std::size_t, bj::error_code&) {
        pending_.append(s.data(), s.size());
        return true;
    }
    bool on_key(bj::string_view s, std::size_t, bj::error_code&) {
        pending_.append(s.data(), s.size());
        key();
        pending_.clear();
        return true;
    }
    bool on_number_part(bj::string_view s, bj::error_code&) {
        real_.addPart(s);
        return true;
    }
    bool on_int64(std::int64_t i, bj::string_view, bj::error_code&) {
        real_.clear();
        if (scalar()) appendNumber(i);
        return true;
    }
    bool on_uint64(std::uint64_t u, bj::string_view, bj::error_code&) {
        real_.clear();
        if (scalar()) appendNumber(u);
        return true;
    }
    bool on_double(double approximate, bj::string_view s, bj::error_code&) {
        const double exact = real_.finish(approximate, s);
        if (scalar()) appendReal(*out, exact);
        return true;
    }
    bool on_bool(bool b, bj::error_code&) {
        if (scalar()) *out += b ? "true" : "false";
        return true;
    }
    bool on_null(bj::error_code&) {
        if (scalar()) *out += "null";
        return true;
    }
    bool on_comment_part(bj::string_view, bj::error_code&) { return true; }
    bool on_comment(bj::string_view, bj::error_code&) { return true; }

private:
    struct Level {
        bool written = false;
        bool isArray = false;
    };
    std::vector<Level> levels_;
    std::vector<std::vector<std::string>> keys_;  // reused from object to object
    std::string pending_;
    std::string escapedOnce_;  // a string's content on its way to escaped output
    ExactReal real_;
    SkippedValue dropped_;  // the dropped key's value

    // A small object's keys are checked for repeats as they come; a larger
    // one's are sorted at its end.
    static constexpr std::size_t kKeysComparedInTurn = 16;

    void rememberKey() {
        std::vector<std::string>& keys = keysAt(levels_.size() - 1);
        if (keys.size() < kKeysComparedInTurn && std::find(keys.begin(), keys.end(), pending_) != keys.end())
            repeatedKey = true;
        keys.push_back(pending_);
    }

    std::vector<std::string>& keysAt(std::size_t depth) {
        if (keys_.size() <= depth) keys_.resize(depth + 1);
        return keys_[depth];
    }

    // Before any value: the separator inside an array; false while skipping.
    bool startValue() {
        if (dropped_.active()) return false;
        if (!levels_.empty() && levels_.back().isArray) {
            if (levels_.back().written) *out += ',';
            levels_.back().written = true;
        }
        return true;
    }

    bool scalar() {
        if (!dropped_.active()) return startValue();
        dropped_.scalar();
        return false;
    }

    bool open(char bracket) {
        if (dropped_.active()) {
            dropped_.enter();
        } else {
            startValue();
            *out += bracket;
        }
        levels_.push_back(Level{false, bracket == '['});
        if (bracket == '{') keysAt(levels_.size() - 1).clear();
        return true;
    }

    bool close(char bracket) {
        levels_.pop_back();
        if (dropped_.active()) {
            dropped_.leave();
        } else {
            *out += bracket;
        }
        return true;
    }

    void key() {
        rememberKey();
        if (dropped_.active()) return;
        if (levels_.size() == 1 && pending_ == droppedKey) {
            dropped_.start();
            return;
        }
        Level& level = levels_.back();
        if (level.written) *out += ',';
        level.written = true;
        putString(pending_);
        *out += ':';
    }

    // Brackets, separators, numbers and literals read the same escaped;
    // only strings differ: their quotes and escapes are escaped once more.
    void putString(std::string_view text) {
        if (form == CompactForm::plain) {
            appendQuoted(*out, text);
            return;
        }
        *out += "\\\"";
        if (escapedLength(text) == text.size()) {
            out->append(text);  // most keys and texts: nothing to escape twice
        } else {
            escapedOnce_.clear();
            appendEscaped(escapedOnce_, text);
            appendEscaped(*out, escapedOnce_);
        }
        *out += "\\\"";
    }

    template <typename Integer>
    void appendNumber(Integer value) {
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        out->append(buffer, result.ptr);
    }
};

}  // namespace

std::optional<std::string> compactObjectWithout(std::string_view text, std::string_view droppedKey,
                                                CompactForm form) {
    std::string out;
    // Dropping blanks and a key only shrinks the text (a rare number written
    // longer aside), so its own length is room enough; escaped, its quotes
    // double, and a quarter more is room for a text dense with them. Room
    // reserved and never written costs no memory.
    out.reserve(form == CompactForm::plain ? text.size() : text.size() + text.size() / 4);
    bj::basic_parser<CompactWriter> parser(parseOptions());
    parser.handler().out = &out;
    parser.handler().droppedKey = droppedKey;
    parser.handler().form = form;
    bj::error_code ec;
    const std::size_t used = parser.write_some(false, text.data(), text.size(), ec);
    const CompactWriter& result = parser.handler();
    if (ec || used != text.size() || !result.topIsObject || result.repeatedKey) return std::nullopt;
    return out;
}

}  // namespace quorvel::json
