/*
 * Sends requests to the canvas API and brings answers back in three shapes: a decoded JSON tree,
 * the body as text, or pieces handed to the caller's sink. All three go through send, which makes
 * one attempt with sendOnce and, after a 401, at most one more. Bodies travel through the sink, so
 * it must outlive the awaited call and be ready to start over.
 */
#include "quorvel_mcp/quorvel_api.hpp"

#include "quorvel_core/json/json_write.hpp"
#include "quorvel_core/json/text_form.hpp"
#include "quorvel_mcp/api_body.hpp"

namespace quorvel::mcp {
namespace {

namespace bj = boost::json;

// Keeps the body as text; starts over when a request is repeated.
class TextSink : public net::BodySink {
public:
    void begin(int, std::string_view, std::optional<std::uint64_t> contentLength) override {
        text.clear();
        if (contentLength) text.reserve(static_cast<std::size_t>(*contentLength));
    }
    void append(std::string_view piece) override { text.append(piece); }

    std::string text;
};

}  // namespace

std::string ApiResponse::bodyText() const { return body ? json::textForm(*body) : "null"; }

QuorvelApi::QuorvelApi(net::Origin origin, TokenSource& tokens, net::HttpLimits limits)
    : origin_(std::move(origin)), tokens_(tokens), limits_(limits) {}

boost::asio::awaitable<ApiResponse> QuorvelApi::call(std::string_view method, std::string path, const bj::value* body,
                                                     const TreeOptions* tree) {
    std::optional<std::string> encoded;
    // The text lives in this coroutine's frame, so the pointer to it stays good across both
    // attempts.
    if (body) encoded = json::toJson(*body);
    const std::string* payload = encoded ? &*encoded : nullptr;

    TreeOptions options;
    if (tree) options = *tree;
    ApiBodyDecoder decoder(std::move(options));
    const net::HttpResponse head = co_await send(method, path, payload, decoder);
    // Must follow send: only then has the decoder been given the whole body of the last attempt.
    auto decoded = decoder.finish();
    co_return ApiResponse{head.status, std::move(decoded)};
}

boost::asio::awaitable<net::HttpResponse> QuorvelApi::getRaw(std::string path) {
    TextSink sink;
    net::HttpResponse answer = co_await getInto(std::move(path), sink);
    answer.body = std::move(sink.text);
    co_return answer;
}

boost::asio::awaitable<net::HttpResponse> QuorvelApi::getInto(std::string path, net::BodySink& sink) {
    co_return co_await send(std::string_view("GET"), path, nullptr, sink);
}

boost::asio::awaitable<net::HttpResponse> QuorvelApi::send(std::string_view method, const std::string& path,
                                                           const std::string* body, net::BodySink& sink) {
    net::HttpResponse head = co_await sendOnce(method, path, body, sink);
    // The repeat is made only when there is an app token to trade for a new one; otherwise the 401
    // is the answer. A second 401 is returned as it is, so there is no loop.
    if (head.status == 401 && tokens_.hasAppToken()) {
        tokens_.invalidate();
        head = co_await sendOnce(method, path, body, sink);
    }
    co_return head;
}

boost::asio::awaitable<net::HttpResponse> QuorvelApi::sendOnce(std::string_view method, const std::string& path,
                                                               const std::string* body, net::BodySink& sink) {
    // Asked for on each attempt, so that the repeat does not reuse the token just invalidated.
    const std::optional<std::string> token = co_await tokens_.get();
    net::HttpRequest request;
    request.method = std::string(method);
    request.target = path;
    // With no token, or an empty one, the request goes out without the header.
    if (token && !token->empty()) request.headers.emplace_back("authorization", "Bearer " + *token);
    if (body) {
        request.headers.emplace_back("content-type", "application/json; charset=utf-8");
        // Copied, since a repeat needs the same body again.
        request.body = *body;
    }
    co_return co_await net::sendHttp(origin_, std::move(request), limits_, &sink);
}

}  // namespace quorvel::mcp
