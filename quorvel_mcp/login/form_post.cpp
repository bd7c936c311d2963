#include "quorvel_mcp/login/form_post.hpp"

#include "quorvel_core/json/json_read.hpp"
#include "quorvel_mcp/api_paths.hpp"

#include <stdexcept>

namespace quorvel::mcp {
namespace {

using namespace std::chrono_literals;

// Login answers are a few small fields; a larger body is no login answer.
constexpr std::size_t kMaxReplyBytes = std::size_t{1} << 20;

// Each phase keeps its full limit: the total only guards against a server
// that trickles bytes to stretch the phases.
net::HttpLimits loginLimits() {
    return net::HttpLimits{.connect = 10s, .head = 15s, .body = 15s, .total = 40s, .maxBody = kMaxReplyBytes};
}

std::string encodeFields(const FormFields& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        body += encodeQueryComponent(name);
        body += '=';
        body += encodeQueryComponent(value);
    }
    return body;
}

}  // namespace

net::HttpRequest formRequest(std::string path, const FormFields& fields) {
    net::HttpRequest request;
    request.method = "POST";
    request.target = std::move(path);
    request.headers.emplace_back("content-type", "application/x-www-form-urlencoded");
    request.body = encodeFields(fields);
    return request;
}

boost::asio::awaitable<ApiResponse> postForm(const net::Origin& origin, std::string path, const FormFields& fields) {
    net::HttpRequest request = formRequest(std::move(path), fields);
    const net::HttpResponse answer = co_await net::sendHttp(origin, std::move(request), loginLimits());
    boost::json::value parsed = json::parseJson(answer.body);
    if (!parsed.is_object()) throw std::runtime_error("Invalid login response");
    co_return ApiResponse{answer.status, std::move(parsed)};
}

}  // namespace quorvel::mcp
