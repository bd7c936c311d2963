#include "quorvel_core/json/compact_rewrite.hpp"

#include "quorvel_core/json/exact_real.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_core/json/parse_limits.hpp"
#include "quorvel_core/json/skipped_value.hpp"

#include <boost/json/basic_parser_impl.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

namespace quorvel::json {
namespace {

namespace bj = boost::json;

// Where the rewrite's bytes go. While the source read so far is its own
// compact form, nothing is written piece by piece: the first `matched_`
// bytes of the source are known to equal the result so far, and they are
// copied (escaped when asked) in long runs. At the first piece that differs,
// the runs matched so far are copied and every later piece is written.
class CompactOutput {
public:
    CompactOutput(const std::string& source, CompactForm form) : source_(source), form_(form) {}

    std::string out;

    // Brackets, separators, numbers and literals: the same in both forms.
    void put(char c) { put(std::string_view(&c, 1)); }
    void put(std::string_view bytes) {
        if (matching_) {
            if (matches(bytes)) return;
            diverge();
        }
        out.append(bytes);
    }

    // A string or key, quoted: in the escaped form its quotes and escapes
    // are escaped once more.
    void putString(std::string_view text) {
        if (matching_) {
            if (isSourceString(text)) {
                matched_ += text.size() + 2;
                return;
            }
            scratch_.clear();
            appendQuoted(scratch_, text);
            if (matches(scratch_)) return;
            diverge();
        }
        writeString(text);
    }

    // Copies the source matched and not yet copied.
    void copyMatched() {
        const std::string_view run(source_.data() + copied_, matched_ - copied_);
        if (form_ == CompactForm::plain) {
            out.append(run);
        } else {
            appendEscaped(out, run);
        }
        copied_ = matched_;
    }

private:
    const std::string& source_;  // grows as pieces come: held by offsets only
    CompactForm form_;
    bool matching_ = true;
    std::size_t matched_ = 0;
    std::size_t copied_ = 0;
    std::string scratch_;  // a string's compact form, to compare with the source
    std::string escapedOnce_;  // a string's content on its way to escaped output

    bool matches(std::string_view bytes) {
        if (source_.compare(matched_, bytes.size(), bytes) != 0) return false;
        matched_ += bytes.size();
        return true;
    }

    // The parser hands a string that stood in the source without escapes,
    // all in one piece, as a view of the source itself; strict JSON holds no
    // quote, backslash or control character there, so it is its own
    // compact form when the quotes stand right around it.
    bool isSourceString(std::string_view text) const {
        const std::size_t close = matched_ + 1 + text.size();
        return text.data() == source_.data() + matched_ + 1 && close < source_.size() && source_[matched_] == '"' &&
               source_[close] == '"';
    }

    void diverge() {
        copyMatched();
        matching_ = false;
    }

    void writeString(std::string_view text) {
        if (form_ == CompactForm::plain) {
            appendQuoted(out, text);
            return;
        }
        out += "\\\"";
        if (escapedLength(text) == text.size()) {
            out.append(text);  // most keys and texts: nothing to escape twice
        } else {
            escapedOnce_.clear();
            appendEscaped(escapedOnce_, text);
            appendEscaped(out, escapedOnce_);
        }
        out += "\\\"";
    }
};

// Writes each parser event at once; keeps, per open container, whether an
// element was written and, for objects, the keys seen.
class CompactWriter : public HandlerLimits {
public:
    CompactWriter(const std::string& source, std::string_view dropped, CompactForm form)
        : output(source, form), droppedKey(dropped) {}

    CompactOutput output;
    std::string_view droppedKey;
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
        std::vector<std::size_t>& keys = keysAt(levels_.size() - 1);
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
            output.putString(s);
        } else {
            pending_.append(s.data(), s.size());
            output.putString(pending_);
            pending_.clear();
        }
        return true;
    }
    bool on_key_part(bj::string_view s, std::size_t, bj::error_code&) {
        pending_.append(s.data(), s.size());
        return true;
    }
    bool on_key(bj::string_view s, std::size_t, bj::error_code&) {
        if (pending_.empty()) {
            key(s);
        } else {
            pending_.append(s.data(), s.size());
            key(pending_);
            pending_.clear();
        }
        return true;
    }
    bool on_number_part(bj::string_view s, bj::error_code&) {
        real_.addPart(s);
        return true;
    }
    bool on_int64(std::int64_t i, bj::string_view, bj::error_code&) {
        real_.clear();
        if (scalar()) putNumber(i);
        return true;
    }
    bool on_uint64(std::uint64_t u, bj::string_view, bj::error_code&) {
        real_.clear();
        if (scalar()) putNumber(u);
        return true;
    }
    bool on_double(double approximate, bj::string_view s, bj::error_code&) {
        const double exact = real_.finish(approximate, s);
        if (!scalar()) return true;
        number_.clear();
        appendReal(number_, exact);
        output.put(number_);
        return true;
    }
    bool on_bool(bool b, bj::error_code&) {
        if (scalar()) output.put(b ? "true" : "false");
        return true;
    }
    bool on_null(bj::error_code&) {
        if (scalar()) output.put("null");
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
    // Per open object, the hashes of its keys, reused from object to object.
    // Two keys that only share a hash count as repeated: the caller then
    // takes the tree, which writes the same text, only slower.
    std::vector<std::vector<std::size_t>> keys_;
    std::string pending_;
    std::string number_;
    ExactReal real_;
    SkippedValue dropped_;  // the dropped key's value

    // A small object's keys are checked for repeats as they come; a larger
    // one's are sorted at its end.
    static constexpr std::size_t kKeysComparedInTurn = 16;

    // FNV-1a: keys are a few bytes, too short for a library hash to pay off.
    static std::size_t keyHash(std::string_view name) {
        std::uint64_t hash = 0xcbf29ce484222325;
        for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3;
        return static_cast<std::size_t>(hash);
    }

    void rememberKey(std::string_view name) {
        std::vector<std::size_t>& keys = keysAt(levels_.size() - 1);
        const std::size_t hash = keyHash(name);
        if (keys.size() < kKeysComparedInTurn && std::find(keys.begin(), keys.end(), hash) != keys.end())
            repeatedKey = true;
        keys.push_back(hash);
    }

    std::vector<std::size_t>& keysAt(std::size_t depth) {
        if (keys_.size() <= depth) keys_.resize(depth + 1);
        return keys_[depth];
    }

    // Before any value: the separator inside an array, the colon after its
    // key inside an object; false while skipping. The colon waits for the
    // value, so that every byte written has been read: a piece of the text
    // may end right after a key.
    bool startValue() {
        if (dropped_.active()) return false;
        if (levels_.empty()) return true;
        Level& level = levels_.back();
        if (!level.isArray) {
            output.put(':');
        } else {
            if (level.written) output.put(',');
            level.written = true;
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
            output.put(bracket);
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
            output.put(bracket);
        }
        return true;
    }

    void key(std::string_view name) {
        rememberKey(name);
        if (dropped_.active()) return;
        if (levels_.size() == 1 && name == droppedKey) {
            dropped_.start();
            return;
        }
        Level& level = levels_.back();
        if (level.written) output.put(',');
        level.written = true;
        output.putString(name);
    }

    template <typename Integer>
    void putNumber(Integer value) {
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        output.put(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
    }
};

}  // namespace

class CompactRewriter::Impl {
public:
    Impl(std::string_view droppedKey, CompactForm form, std::size_t expectedSize)
        : parser_(parseOptions(), text_, droppedKey, form) {
        text_.reserve(expectedSize);
        // Dropping blanks and a key only shrinks the text (a rare number
        // written longer aside), so its own length is room enough; escaped,
        // its quotes double, and a quarter more is room for a text dense
        // with them. Room reserved and never written costs no memory.
        std::string& out = parser_.handler().output.out;
        out.reserve(form == CompactForm::plain ? expectedSize : expectedSize + expectedSize / 4);
    }

    void append(std::string_view piece) {
        const std::size_t start = text_.size();
        text_.append(piece);
        if (failed_) return;
        bj::error_code ec;
        const std::size_t used = parser_.write_some(true, text_.data() + start, piece.size(), ec);
        // Past a repeated key the result is never used: only the text is kept.
        failed_ = ec || used != piece.size() || parser_.handler().repeatedKey;
        if (!failed_) parser_.handler().output.copyMatched();
    }

    std::optional<std::string> finish() {
        if (failed_) return std::nullopt;
        bj::error_code ec;
        parser_.write_some(false, text_.data() + text_.size(), 0, ec);
        CompactWriter& result = parser_.handler();
        if (ec || !result.topIsObject || result.repeatedKey) return std::nullopt;
        result.output.copyMatched();
        return std::move(result.output.out);
    }

    const std::string& text() const { return text_; }

private:
    std::string text_;  // first: the parser's handler reads it
    bj::basic_parser<CompactWriter> parser_;
    bool failed_ = false;
};

CompactRewriter::CompactRewriter(std::string_view droppedKey, CompactForm form, std::size_t expectedSize)
    : impl_(std::make_unique<Impl>(droppedKey, form, expectedSize)) {}

CompactRewriter::~CompactRewriter() = default;

void CompactRewriter::append(std::string_view piece) { impl_->append(piece); }

std::optional<std::string> CompactRewriter::finish() { return impl_->finish(); }

const std::string& CompactRewriter::text() const { return impl_->text(); }

std::optional<std::string> compactObjectWithout(std::string_view text, std::string_view droppedKey,
                                                CompactForm form) {
    CompactRewriter rewriter(droppedKey, form, text.size());
    rewriter.append(text);
    return rewriter.finish();
}

}  // namespace quorvel::json
