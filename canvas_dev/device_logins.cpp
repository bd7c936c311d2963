#include "canvas_dev/device_logins.hpp"

#include "canvas_dev/access_control.hpp"
#include "canvas_dev/random_text.hpp"

#include <algorithm>

namespace quorvel::canvas_dev {
namespace {

// Consonants only, in two groups of four: easy to read out and type, and
// no accidental words.
constexpr std::string_view kUserCodeLetters = "BCDFGHJKLMNPQRSTVWXZ";

std::string newUserCode() {
    const std::string letters = randomFrom(kUserCodeLetters, 8);
    return letters.substr(0, 4) + "-" + letters.substr(4);
}

}  // namespace

DeviceLogins::DeviceLogins(DeviceLoginOptions options) : options_(std::move(options)) {}

StartedDeviceLogin DeviceLogins::start() {
    const auto state = options_.autoApprove ? DeviceLoginState::Approved : DeviceLoginState::Pending;
    Login login{randomHex(32), newUserCode(), Clock::now() + options_.expiresIn, state};
    StartedDeviceLogin started{login.deviceCode, login.userCode};
    const std::lock_guard lock(mutex_);
    dropExpired(Clock::now());
    logins_.push_back(std::move(login));
    return started;
}

bool DeviceLogins::approve(std::string_view userCode) { return decide(userCode, DeviceLoginState::Approved); }

bool DeviceLogins::deny(std::string_view userCode) { return decide(userCode, DeviceLoginState::Denied); }

bool DeviceLogins::decide(std::string_view userCode, DeviceLoginState outcome) {
    const auto now = Clock::now();
    const std::lock_guard lock(mutex_);
    const auto login = std::find_if(logins_.begin(), logins_.end(), [&](const Login& l) { return l.userCode == userCode; });
    if (login == logins_.end() || login->state != DeviceLoginState::Pending || now >= login->expiresAt) return false;
    login->state = outcome;
    return true;
}

DeviceLoginState DeviceLogins::poll(std::string_view deviceCode) {
    const std::lock_guard lock(mutex_);
    const auto login =
        std::find_if(logins_.begin(), logins_.end(), [&](const Login& l) { return sameSecret(l.deviceCode, deviceCode); });
    if (login == logins_.end()) return DeviceLoginState::Unknown;
    const DeviceLoginState state = Clock::now() >= login->expiresAt ? DeviceLoginState::Expired : login->state;
    if (state != DeviceLoginState::Pending) logins_.erase(login);
    return state;
}

// Logins that nobody collects would pile up. An expired one is kept for a
// minute so that its device still learns "expired"; a device polling later
// than that gets "unknown", which ends its login just the same.
void DeviceLogins::dropExpired(Clock::time_point now) {
    std::erase_if(logins_, [now](const Login& login) { return now >= login.expiresAt + std::chrono::minutes(1); });
}

}  // namespace quorvel::canvas_dev
