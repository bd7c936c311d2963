#pragma once

#include <boost/json/value.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::canvas_dev {

// One HTTP request as the API sees it, free of any socket type.
struct ApiRequest {
    std::string method;
    std::string target;  // path and query as sent, still percent-encoded
    std::optional<std::string> authorization{};
    std::string body{};
};

struct ApiResponse {
    int status = 200;
    std::string contentType = "application/json; charset=utf-8";
    std::string body{};
};

ApiResponse jsonResponse(int status, const boost::json::value& body);

// {"error": message}: the shape of every refusal, so that clients can put the
// reason into their own messages.
ApiResponse errorResponse(int status, std::string_view message);

}  // namespace quorvel::canvas_dev
