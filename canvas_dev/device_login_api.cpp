/*
 * Answers the device login requests by turning form fields and query parameters into calls on
 * DeviceLogins, and the results into HTTP statuses. start() hands out a device code and a user
 * code, approve() or deny() settles the login by its user code, and poll() collects the outcome by
 * device code. The app token is issued in poll(), not at approval.
 */
#include "canvas_dev/device_login_api.hpp"

#include <boost/json/object.hpp>
#include <boost/url/parse.hpp>

#include <optional>

namespace quorvel::canvas_dev {
namespace {

namespace bj = boost::json;

// One field of an application/x-www-form-urlencoded body ("+" is a space);
// empty when the body is no form or lacks the field.
std::optional<std::string> formField(const std::string& body, std::string_view name) {
    // A form body has the syntax of a query, and the URL parser decodes it.
    // The view refers to the text, which must outlive it.
    const std::string target = "/?" + body;
    const auto url = boost::urls::parse_origin_form(target);
    if (!url) return std::nullopt;
    for (const auto& param : url->params(boost::urls::encoding_opts(true))) {
        // The first field of that name with a "=" wins: "device_name=" counts as present with an
        // empty value, while a bare "device_name" is passed over.
        if (param.has_value && param.key == name) return std::string(param.value);
    }
    return std::nullopt;
}

ApiResponse refusal(int status, std::string_view reason) {
    return jsonResponse(status, bj::object{{"ok", false}, {"error", reason}});
}

ApiResponse page(std::string text) {
    return ApiResponse{.status = 200, .contentType = "text/plain; charset=utf-8", .body = std::move(text)};
}

std::string codeParam(const RouteMatch& match) {
    const auto found = match.query.find("code");
    return found == match.query.end() ? std::string() : found->second;
}

}  // namespace

// baseUrl is called at each start(), not here: CanvasDevServer declares this object before its
// HttpServer, which supplies the port. Both references must outlive this object.
DeviceLoginApi::DeviceLoginApi(DeviceLogins& logins, AccessControl& access, std::function<std::string()> baseUrl)
    : logins_(logins), access_(access), baseUrl_(std::move(baseUrl)) {}

ApiResponse DeviceLoginApi::start(const ApiRequest& request) {
    if (!formField(request.body, "device_name")) return refusal(400, "device_name is required");
    const StartedDeviceLogin started = logins_.start();
    // User codes are letters and "-", which a query takes as they are.
    const std::string verifyUrl = baseUrl_() + "/app/approve?code=" + started.userCode;
    // onStart is optional, and calling an empty std::function would throw std::bad_function_call.
    if (logins_.options().onStart) logins_.options().onStart(verifyUrl);
    return jsonResponse(200, bj::object{
                                 {"ok", true},
                                 {"device_code", started.deviceCode},
                                 {"user_code", started.userCode},
                                 {"verify_url", verifyUrl},
                                 {"expires_in", logins_.options().expiresIn.count()},
                                 {"interval", logins_.options().interval.count()},
                             });
}

ApiResponse DeviceLoginApi::poll(const ApiRequest& request) {
    const auto deviceCode = formField(request.body, "device_code");
    // A missing field is treated as an unknown code. DeviceLogins::poll() forgets the login on any
    // outcome but Pending, so an approved login yields one token and a repeated poll gets 400.
    switch (deviceCode ? logins_.poll(*deviceCode) : DeviceLoginState::Unknown) {
        case DeviceLoginState::Pending:
            return jsonResponse(202, bj::object{{"status", "pending"}});
        case DeviceLoginState::Approved:
            return jsonResponse(200, bj::object{{"ok", true}, {"token", access_.issueAppToken()}});
        case DeviceLoginState::Denied:
            return refusal(403, "access_denied");
        case DeviceLoginState::Expired:
            return refusal(410, "expired_token");
        case DeviceLoginState::Unknown:
            break;
    }
    return refusal(400, "unknown device code");
}

ApiResponse DeviceLoginApi::approve(const RouteMatch& match) {
    // A login already decided or expired gets 404 as well; a missing code parameter is looked up
    // as an empty string.
    if (!logins_.approve(codeParam(match))) return refusal(404, "no device login waits for this code");
    return page("Device approved. You can return to the terminal.\n");
}

ApiResponse DeviceLoginApi::deny(const RouteMatch& match) {
    if (!logins_.deny(codeParam(match))) return refusal(404, "no device login waits for this code");
    return page("Device login refused.\n");
}

}  // namespace quorvel::canvas_dev
