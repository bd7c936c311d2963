/*
 * Builds a JSON tree from text that may arrive in pieces. JsonStreamReader feeds each piece to a
 * Boost basic_parser, whose events reach ExactHandler, which pushes finished values onto a
 * value_stack or passes over the members to be dropped. The order is write for each piece, then
 * finish, then release once both have succeeded; the first error stays and makes later calls
 * return false. parseInto runs that sequence for a whole text, and the free functions differ in
 * how they report failure.
 */
#include "quorvel_core/json/json_read.hpp"

#include "quorvel_core/json/exact_real.hpp"
#include "quorvel_core/json/parse_limits.hpp"
#include "quorvel_core/json/skipped_value.hpp"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/value_stack.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace quorvel::json {
namespace {

namespace bj = boost::json;

// Every event returns true, so no handler here stops the parse by its return value. While dropped_
// is active nothing is pushed, and the counts given to the stack must match what was really
// pushed.
class ExactHandler : public HandlerLimits {
public:
    bj::value_stack stack;
    // Members of the top-level object that are read past and never built.
    std::vector<std::string> droppedKeys;

    bool on_document_begin(bj::error_code&) { return true; }
    bool on_document_end(bj::error_code&) { return true; }
    bool on_array_begin(bj::error_code&) {
        open();
        return true;
    }
    bool on_array_end(std::size_t n, bj::error_code&) {
        if (close()) stack.push_array(n);
        return true;
    }
    bool on_object_begin(bj::error_code&) {
        // Must run before open(), which raises depth_ from 0.
        if (depth_ == 0 && !dropped_.active()) topIsObject_ = true;
        open();
        return true;
    }
    bool on_object_end(std::size_t n, bj::error_code&) {
        // close() has already lowered depth_, so 0 means the top-level object. The parser's count
        // includes dropped members that are not on the stack: with 5 members and 2 dropped, 3 are
        // taken.
        if (close()) stack.push_object(depth_ == 0 ? n - droppedCount_ : n);
        return true;
    }
    bool on_string_part(bj::string_view s, std::size_t, bj::error_code&) {
        // The stack joins these characters with the final piece given to push_string.
        if (!dropped_.active()) stack.push_chars(s);
        return true;
    }
    bool on_string(bj::string_view s, std::size_t, bj::error_code&) {
        if (scalar()) stack.push_string(s);
        return true;
    }
    bool on_key_part(bj::string_view s, std::size_t, bj::error_code&) {
        if (dropped_.active()) return true;
        if (choosesMembers()) {
            // Held back from the stack, because whether the key is dropped is known only once it
            // is whole.
            keyParts_.append(s.data(), s.size());
        } else {
            stack.push_chars(s);
        }
        return true;
    }
    bool on_key(bj::string_view s, std::size_t, bj::error_code&) {
        if (dropped_.active()) return true;
        if (!choosesMembers()) {
            stack.push_key(s);
            return true;
        }
        keyParts_.append(s.data(), s.size());
        if (std::find(droppedKeys.begin(), droppedKeys.end(), keyParts_) != droppedKeys.end()) {
            // From here the events of this member's value go to dropped_, and the key itself is
            // never pushed. A dropped key that repeats is passed over and counted each time.
            dropped_.start();
        } else {
            stack.push_key(keyParts_);
        }
        keyParts_.clear();
        return true;
    }
    bool on_number_part(bj::string_view s, bj::error_code&) {
        real_.addPart(s);
        return true;
    }
    bool on_int64(std::int64_t i, bj::string_view, bj::error_code&) {
        // A split integer also leaves parts behind. Without this, the "1" of a split "12" would
        // turn a later 3.5 into 13.5.
        real_.clear();
        if (scalar()) stack.push_int64(i);
        return true;
    }
    bool on_uint64(std::uint64_t u, bj::string_view, bj::error_code&) {
        real_.clear();
        if (scalar()) stack.push_uint64(u);
        return true;
    }
    bool on_double(double approximate, bj::string_view s, bj::error_code&) {
        // Runs even for a dropped number, since finish also empties the collected parts.
        const double exact = real_.finish(approximate, s);
        if (scalar()) stack.push_double(exact);
        return true;
    }
    bool on_bool(bool b, bj::error_code&) {
        if (scalar()) stack.push_bool(b);
        return true;
    }
    bool on_null(bj::error_code&) {
        if (scalar()) stack.push_null();
        return true;
    }
    bool on_comment_part(bj::string_view, bj::error_code&) { return true; }
    bool on_comment(bj::string_view, bj::error_code&) { return true; }

private:
    ExactReal real_;
    std::size_t depth_ = 0;     // open containers that are being built
    bool topIsObject_ = false;
    SkippedValue dropped_;      // the value of a dropped member
    std::size_t droppedCount_ = 0;
    std::string keyParts_;      // a top-level key, held until it is whole

    // Whether the next key names a member of the top-level object that may be dropped.
    bool choosesMembers() const { return depth_ == 1 && topIsObject_ && !droppedKeys.empty(); }

    // Containers inside a dropped value leave depth_ alone, so it still describes the tree being
    // built.
    void open() {
        if (dropped_.active()) {
            dropped_.enter();
        } else {
            ++depth_;
        }
    }

    // Whether the container that ends was built (and so goes on the stack).
    bool close() {
        if (!dropped_.active()) {
            --depth_;
            return true;
        }
        // Counts the member once, when the container that is its whole value ends; inner
        // containers add nothing.
        if (dropped_.leave()) ++droppedCount_;
        return false;
    }

    // Whether a scalar is built; one that is a dropped member's whole value
    // ends that member.
    bool scalar() {
        if (!dropped_.active()) return true;
        if (dropped_.scalar()) ++droppedCount_;
        return false;
    }
};

std::string describe(const bj::error_code& ec, std::size_t offset) {
    return "JSON: " + ec.message() + " (offset " + std::to_string(offset) + ")";
}

}  // namespace

struct JsonStreamReader::Parser {
    bj::basic_parser<ExactHandler> parser{parseOptions()};
};

JsonStreamReader::JsonStreamReader(bj::storage_ptr storage, std::vector<std::string> droppedKeys)
    : parser_(std::make_unique<Parser>()) {
    // Set before the first write, so that the whole tree is built in the given storage.
    parser_->parser.handler().stack.reset(std::move(storage));
    parser_->parser.handler().droppedKeys = std::move(droppedKeys);
}

// Defined where Parser is complete, as deleting it requires.
JsonStreamReader::~JsonStreamReader() = default;

bool JsonStreamReader::write(std::string_view piece) {
    if (!error_.empty()) return false;
    bj::error_code ec;
    // The true says that more input may follow, so a number at the end of a piece stays open.
    const std::size_t used = parser_->parser.write_some(true, piece.data(), piece.size(), ec);
    // Added before the error is described, so the offset counts from the start of the whole text,
    // not of this piece.
    consumed_ += used;
    // The parser stops at the end of the document and leaves what follows.
    if (!ec && used != piece.size()) ec = bj::error::extra_data;
    if (ec) error_ = describe(ec, consumed_);
    return error_.empty();
}

bool JsonStreamReader::finish() {
    if (!error_.empty()) return false;
    bj::error_code ec;
    // An empty last write marks the end of input: it completes a top-level number such as 12, and
    // reports a text that stops midway.
    parser_->parser.write_some(false, nullptr, 0, ec);
    if (ec) error_ = describe(ec, consumed_);
    return error_.empty();
}

// Call only after finish returned true, when the stack holds exactly the one finished value.
bj::value JsonStreamReader::release() { return parser_->parser.handler().stack.release(); }

namespace {

// On failure `out` is left as it was; `error` may be null when the caller needs no message.
bool parseInto(std::string_view text, bj::value& out, std::string* error, bj::storage_ptr storage = {}) {
    JsonStreamReader reader(std::move(storage));
    if (!reader.write(text) || !reader.finish()) {
        if (error) *error = reader.error();
        return false;
    }
    out = reader.release();
    return true;
}

}  // namespace

bj::value parseJson(std::string_view text, bj::storage_ptr storage) {
    // Takes its copy of the pointer before the move below. With the same storage on both sides,
    // the assignment in parseInto moves the tree instead of copying it.
    bj::value out(storage);
    std::string error;
    if (!parseInto(text, out, &error, std::move(storage))) throw JsonParseError(error);
    return out;
}

// A monotonic resource gives memory back only when its last owner goes, so replaced or erased
// values keep their space until then.
bj::storage_ptr arenaStorage() { return bj::make_shared_resource<bj::monotonic_resource>(); }

bool tryParseJson(std::string_view text, bj::value& out) {
    return parseInto(text, out, nullptr);
}

}  // namespace quorvel::json
