/*
 * Builds the API's replies: a JSON value is serialised into the body, and an error is a one-key
 * object sent the same way.
 */
#include "canvas_dev/api_message.hpp"

#include "quorvel_core/json/json_write.hpp"

#include <boost/json/object.hpp>

namespace quorvel::canvas_dev {

ApiResponse jsonResponse(int status, const boost::json::value& body) {
    return ApiResponse{.status = status, .body = json::toJson(body)};
}

ApiResponse errorResponse(int status, std::string_view message) {
    return jsonResponse(status, boost::json::object{{"error", message}});
}

}  // namespace quorvel::canvas_dev
