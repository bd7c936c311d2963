#include "quorvel_mcp/quorvel_api.hpp"

#include "quorvel_mcp/api_body.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_core/json/text_form.hpp"

namespace quorvel::mcp {
namespace {

namespace bj = boost::json;

class RawSink : public net::BodySink {
public:
    explicit RawSink(RawAnswer& answer) : answer_(answer) {}
    void begin(int status, std::string_view contentType, std::optional<std::uint64_t> contentLength) override {
        answer_.status = status;
        answer_.contentType = contentType;
        answer_.body.clear();
        if (contentLength) answer_.body.reserve(static_cast<std::size_t>(*contentLength));
    }
    void append(std::string_view piece) override { answer_.body.append(piece); }

private:
    RawAnswer& answer_;
};

}  // namespace

std::string ApiResult::bodyText() const { return body ? json::textForm(*body) : "null"; }

QuorvelApi::QuorvelApi(net::Origin origin, TokenSource& tokens, net::HttpLimits limits)
    : origin_(std::move(origin)), tokens_(tokens), limits_(limits) {}

boost::asio::awaitable<ApiResult> QuorvelApi::call(std::string_view method, std::string path, const bj::value* body) {
    std::optional<std::string> encoded;
    if (body) encoded = json::toJson(*body);
    const std::string* payload = encoded ? &*encoded : nullptr;

    ApiBodyDecoder decoder;
    const int status = co_await send(method, path, payload, decoder);
    auto decoded = decoder.finish();
    co_return ApiResult{status, std::move(decoded)};
}

boost::asio::awaitable<RawAnswer> QuorvelApi::getRaw(std::string path) {
    RawAnswer answer;
    RawSink sink(answer);
    co_await send(std::string_view("GET"), path, nullptr, sink);
    co_return answer;
}

boost::asio::awaitable<int> QuorvelApi::send(std::string_view method, const std::string& path,
                                              const std::string* body, net::BodySink& sink) {
    int status = co_await sendOnce(method, path, body, sink);
    if (status == 401 && tokens_.hasAppToken()) {
        tokens_.invalidate();
        status = co_await sendOnce(method, path, body, sink);
    }
    co_return status;
}

boost::asio::awaitable<int> QuorvelApi::sendOnce(std::string_view method, const std::string& path,
                                              const std::string* body, net::BodySink& sink) {
    const std::optional<std::string> token = co_await tokens_.get();
    net::HttpRequest request;
    request.method = std::string(method);
    request.target = path;
    if (token && !token->empty()) request.headers.emplace_back("authorization", "Bearer " + *token);
    if (body) {
        request.headers.emplace_back("content-type", "application/json; charset=utf-8");
        request.body = *body;
    }
    const net::HttpResponse answer = co_await net::sendHttp(origin_, std::move(request), limits_, &sink);
    co_return answer.status;
}

}  // namespace quorvel::mcp
