#pragma once

#include <boost/json/storage_ptr.hpp>
#include <boost/json/value.hpp>

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::json {

// Raised when a text is not one complete, strictly UTF-8 JSON value.
class JsonParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses one JSON document. Reals are read from their text with correct
// rounding (the stock parser can land on a neighbouring double, which would
// shift stored coordinates on every write-back). The values are allocated
// from `storage` (the default resource unless given).
boost::json::value parseJson(std::string_view text, boost::json::storage_ptr storage = {});

// Storage for a document that is parsed, read once and then dropped whole,
// such as a bundle loaded only to be drawn: one arena that hands out memory
// from large blocks and releases them all at once, so the many small values
// of a large document cost neither a malloc nor a free each. It is
// reference counted: every value allocated from it, also one moved into an
// object that outlives the document, keeps it alive. It never reuses memory
// before the last such value dies, so a document that is edited at length
// (or copied from, which allocates the copy here too) does not belong in it.
boost::json::storage_ptr arenaStorage();

// Like parseJson, but yields false instead of throwing.
bool tryParseJson(std::string_view text, boost::json::value& out);

// Parses one document fed in pieces as they arrive, so a large text never has
// to be held whole beside its parsed form. Same rules as parseJson.
class JsonStreamReader {
public:
    // The parsed values are allocated from `storage`. Members of the
    // top-level object named in `droppedKeys` are read past (and checked)
    // but never built, so a large part nobody reads costs no memory.
    explicit JsonStreamReader(boost::json::storage_ptr storage = {}, std::vector<std::string> droppedKeys = {});
    ~JsonStreamReader();
    JsonStreamReader(const JsonStreamReader&) = delete;
    JsonStreamReader& operator=(const JsonStreamReader&) = delete;

    // False once the text seen so far cannot begin a JSON document; later
    // pieces are then ignored.
    bool write(std::string_view piece);

    // Ends the text; false when it is not one complete document.
    bool finish();

    // The document, after finish() returned true.
    boost::json::value release();

    // Why the text was refused, with the byte offset.
    const std::string& error() const { return error_; }

private:
    struct Parser;
    std::unique_ptr<Parser> parser_;
    std::size_t consumed_ = 0;
    std::string error_;
};

}  // namespace quorvel::json
