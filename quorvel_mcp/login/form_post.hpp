#pragma once

#include "quorvel_mcp/net/http_client.hpp"
#include "quorvel_mcp/quorvel_api.hpp"

#include <boost/json/object.hpp>

#include <string>
#include <utility>
#include <vector>

namespace quorvel::mcp {

using FormFields = std::vector<std::pair<std::string, std::string>>;

// A POST of name=value pairs joined by "&", each encoded as a query
// component, to an absolute path of the canvas API.
net::HttpRequest formRequest(std::string path, const FormFields& fields);

// Sends a form POST and decodes the answer, whose body is then always a JSON
// object, whatever the status. Throws net::NetError when no
// whole answer comes in time, json::JsonParseError for a body that is not
// JSON and std::runtime_error for JSON that is not an object.
boost::asio::awaitable<ApiResponse> postForm(const net::Origin& origin, std::string path, const FormFields& fields);

}  // namespace quorvel::mcp
