#pragma once

#include "canvas_dev/access_control.hpp"
#include "canvas_dev/api_message.hpp"
#include "canvas_dev/api_router.hpp"
#include "canvas_dev/device_logins.hpp"

#include <functional>
#include <string>

namespace quorvel::canvas_dev {

// The site's device flow over HTTP:
//   POST /app/device  (form: device_name)  -> 200 {"ok", "device_code", "user_code", "verify_url", "expires_in", "interval"}
//   POST /app/token   (form: device_code)  -> 202 {"status": "pending"} | 200 {"ok": true, "token"}
//                                             | 403 refused | 410 expired | 400 unknown code
//   GET  /app/approve?code=USER-CODE        -> the user approves (the verify URL)
//   GET  /app/deny?code=USER-CODE           -> the user refuses
// The approval pages stand for a user signed in to the site, so they need
// no token.
class DeviceLoginApi {
public:
    // baseUrl: where clients reach this server, for the verify URL.
    DeviceLoginApi(DeviceLogins& logins, AccessControl& access, std::function<std::string()> baseUrl);

    ApiResponse start(const ApiRequest& request);
    ApiResponse poll(const ApiRequest& request);
    ApiResponse approve(const RouteMatch& match);
    ApiResponse deny(const RouteMatch& match);

private:
    DeviceLogins& logins_;
    AccessControl& access_;
    std::function<std::string()> baseUrl_;
};

}  // namespace quorvel::canvas_dev
