#include "quorvel_mcp/quorvel_api.hpp"

#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_core/json/text_form.hpp"
#include "quorvel_core/text/utf8.hpp"

namespace quorvel::mcp {
namespace {

namespace bj = boost::json;

// A body that parses as JSON is valid UTF-8 by construction, so the separate
// check only runs for the rare text answers.
std::optional<bj::value> decodeBody(const std::string& text) {
    if (text.empty()) return std::nullopt;
    bj::value parsed;
    if (json::tryParseJson(text, parsed)) return parsed;
    if (!text::isValidUtf8(text)) throw net::NetError("ответ сервера не в UTF-8");
    return bj::value(bj::string(text));
}

}  // namespace

std::string ApiResult::bodyText() const { return body ? json::textForm(*body) : "null"; }

QuorvelApi::QuorvelApi(net::Origin origin, TokenSource& tokens, net::HttpLimits limits)
    : origin_(std::move(origin)), tokens_(tokens), limits_(limits) {}

boost::asio::awaitable<ApiResult> QuorvelApi::call(std::string_view method, std::string path, const bj::value* body) {
    std::optional<std::string> encoded;
    if (body) encoded = json::toJson(*body);
    const std::string* payload = encoded ? &*encoded : nullptr;

    net::HttpResponse answer = co_await _http(method, path, payload);
    if (answer.status == 401 && tokens_.hasAppToken()) {
        tokens_.invalidate();
        answer = co_await _http(method, path, payload);
    }
    co_return ApiResult{answer.status, decodeBody(answer.body)};
}

boost::asio::awaitable<net::HttpResponse> QuorvelApi::_http(std::string_view method, const std::string& path,
                                                            const std::string* body) {
    const std::optional<std::string> token = co_await tokens_.get();
    net::HttpRequest request;
    request.method = std::string(method);
    request.target = path;
    if (token && !token->empty()) request.headers.emplace_back("authorization", "Bearer " + *token);
    if (body) {
        request.headers.emplace_back("content-type", "application/json; charset=utf-8");
        request.body = *body;
    }
    co_return co_await net::sendHttp(origin_, std::move(request), limits_);
}

}  // namespace quorvel::mcp
