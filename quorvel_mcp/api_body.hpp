#pragma once

#include "quorvel_core/json/json_read.hpp"
#include "quorvel_mcp/net/http_client.hpp"

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/value.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::mcp {

// How the tree of an answer's body is made.
struct TreeOptions {
    // In this arena, which must then outlive the tree and everything taken
    // from it; without one, in a fresh arena that the tree shares with
    // whatever is taken from it.
    boost::json::monotonic_resource* arena = nullptr;
    // Members of the top-level object that are read past and never built.
    std::vector<std::string> droppedKeys;
};

// Turns a canvas API answer's body into JSON while it arrives. A body
// labelled JSON is parsed piece by piece into an arena of its own, so a
// whole workspace is never held as text and as a tree at once, and its many
// small values cost no allocator overhead. Any other body, or one that turns
// out not to be JSON, is kept as text, as a JSON string.
class ApiBodyDecoder : public net::BodySink {
public:
    ApiBodyDecoder() = default;
    explicit ApiBodyDecoder(TreeOptions options) : options_(std::move(options)) {}

    // How much of a JSON-labelled body is kept as text in case it breaks.
    static constexpr std::size_t kKeptText = 64 * 1024;

    // Starts over, so one decoder serves a repeated request.
    void begin(int status, std::string_view contentType, std::optional<std::uint64_t> contentLength) override;
    void append(std::string_view piece) override;

    // None for an empty body; throws net::NetError for text that is not UTF-8.
    std::optional<boost::json::value> finish();

private:
    bool keepsWholeText() const { return !streaming_ || text_.size() == received_; }
    boost::json::value textValue();

    TreeOptions options_;
    bool streaming_ = false;
    std::optional<json::JsonStreamReader> reader_;
    std::string text_;
    std::size_t received_ = 0;
};

// A body that was read whole, decoded as ApiBodyDecoder would.
std::optional<boost::json::value> decodeBody(int status, std::string_view contentType, std::string_view body);

}  // namespace quorvel::mcp
