#include "quorvel_mcp/quorvel_api.hpp"

#include "quorvel_mcp/api_body.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_core/json/text_form.hpp"

namespace quorvel::mcp {
namespace bj = boost::json;

std::string ApiResult::bodyText() const { return body ? json::textForm(*body) : "null"; }

QuorvelApi::QuorvelApi(net::Origin origin, TokenSource& tokens, net::HttpLimits limits)
    : origin_(std::move(origin)), tokens_(tokens), limits_(limits) {}

boost::asio::awaitable<ApiResult> QuorvelApi::call(std::string_view method, std::string path, const bj::value* body) {
    std::optional<std::string> encoded;
    if (body) encoded = json::toJson(*body);
    const std::string* payload = encoded ? &*encoded : nullptr;

    auto decoder = std::make_unique<ApiBodyDecoder>();
    int status = co_await _http(method, path, payload, *decoder);
    if (status == 401 && tokens_.hasAppToken()) {
        tokens_.invalidate();
        decoder = std::make_unique<ApiBodyDecoder>();
        status = co_await _http(method, path, payload, *decoder);
    }
    auto decoded = decoder->finish();
    co_return ApiResult{status, std::move(decoded)};
}

boost::asio::awaitable<int> QuorvelApi::_http(std::string_view method, const std::string& path,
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
