#include "canvas_client.hpp"

#include "quorvel_core/json/json_read.hpp"
#include "quorvel_mcp/net/http_client.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/url/encode.hpp>
#include <boost/url/rfc/pchars.hpp>
#include <boost/url/rfc/unreserved_chars.hpp>

#include <cstdlib>

namespace quorvel::canvas_dev::testing {
namespace {

namespace asio = boost::asio;

net::HttpRequest toHttpRequest(const Call& call) {
    net::HttpRequest request{.method = call.method, .target = call.target, .headers = {}, .body = call.body};
    if (call.authorization) request.headers.emplace_back("authorization", *call.authorization);
    if (call.body) request.headers.emplace_back("content-type", "application/json; charset=utf-8");
    return request;
}

net::Origin localOrigin(std::uint16_t port) { return net::Origin{.tls = false, .host = "127.0.0.1", .port = std::to_string(port)}; }

}  // namespace

boost::json::value Reply::json() const { return json::parseJson(body); }

Reply send(std::uint16_t port, const Call& call) {
    asio::io_context context;
    // co_spawn only queues the coroutine; run() drives it to its end on this thread. get() then
    // returns at once or rethrows what the coroutine threw.
    auto answer = asio::co_spawn(context, net::sendHttp(localOrigin(port), toHttpRequest(call)), asio::use_future);
    context.run();
    const net::HttpResponse response = answer.get();
    return Reply{response.status, response.body};
}

std::vector<std::size_t> completionOrder(std::uint16_t port, const std::vector<Call>& calls) {
    asio::io_context context;
    std::vector<std::size_t> order;
    for (std::size_t index = 0; index < calls.size(); ++index) {
        // The handler ignores the exception, so a failed request takes a place in the order too.
        asio::co_spawn(context, net::sendHttp(localOrigin(port), toHttpRequest(calls[index])),
                       [&order, index](std::exception_ptr, net::HttpResponse) { order.push_back(index); });
    }
    context.run();
    return order;
}

// A slash is not a pchar: "w/x" becomes "w%2Fx" and stays one segment.
std::string segment(std::string_view name) { return boost::urls::encode(name, boost::urls::pchars); }

std::string queryComponent(std::string_view value) {
    boost::urls::encoding_opts plusForSpace;
    // "a b&c" becomes "a+b%26c".
    plusForSpace.space_as_plus = true;
    return boost::urls::encode(value, boost::urls::unreserved_chars, plusForSpace);
}

}  // namespace quorvel::canvas_dev::testing
