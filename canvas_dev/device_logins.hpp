#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::canvas_dev {

struct DeviceLoginOptions {
    std::chrono::seconds expiresIn{600};  // how long a started login waits for approval
    std::chrono::seconds interval{2};     // the poll interval clients are told
    bool autoApprove = false;             // approve every login as it starts, for demos
    // Told the approval URL of each login as it starts (e.g. to print it).
    std::function<void(const std::string& verifyUrl)> onStart{};
};

// What a poll finds for a device code.
enum class DeviceLoginState { Pending, Approved, Denied, Expired, Unknown };

struct StartedDeviceLogin {
    std::string deviceCode;  // secret, known to the polling device only
    std::string userCode;    // shown to the user, who approves it
};

// The device logins in progress, from start to the one poll that collects
// the outcome. Used from the server thread and from tests at once.
class DeviceLogins {
public:
    explicit DeviceLogins(DeviceLoginOptions options);

    const DeviceLoginOptions& options() const { return options_; }

    StartedDeviceLogin start();
    // False when no login waiting for approval has this user code.
    bool approve(std::string_view userCode);
    bool deny(std::string_view userCode);
    // Any outcome but Pending ends the login: its device code is unknown
    // afterwards, so an approval is collected once.
    DeviceLoginState poll(std::string_view deviceCode);

private:
    using Clock = std::chrono::steady_clock;
    struct Login {
        std::string deviceCode;
        std::string userCode;
        Clock::time_point expiresAt;
        DeviceLoginState state = DeviceLoginState::Pending;
    };

    bool decide(std::string_view userCode, DeviceLoginState outcome);
    void dropExpired(Clock::time_point now);

    DeviceLoginOptions options_;
    std::mutex mutex_;
    std::vector<Login> logins_;
};

}  // namespace quorvel::canvas_dev
