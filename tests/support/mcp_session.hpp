#pragma once

#include "child_process.hpp"

#include <boost/json/object.hpp>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace quorvel::test_support {

// The real quorvel_mcp binary driven over its standard streams.
class McpSession {
public:
    explicit McpSession(const std::map<std::string, std::string>& environment = minimalEnvironment(),
                        const std::vector<std::string>& args = {});

    // Sends one request and returns the next line of output, parsed.
    boost::json::object request(const std::string& method, boost::json::value params = nullptr,
                                boost::json::value id = 1);
    // Sends one request without waiting for its answer.
    void send(const std::string& method, boost::json::value params, boost::json::value id);
    // The answer to the request with this id. Notifications that come first
    // are set aside in `notifications`; any other message fails the test.
    boost::json::object answerTo(const boost::json::value& id,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Sets aside in `notifications` what arrives within the window; any
    // other message fails the test.
    void collectNotifications(std::chrono::milliseconds window);
    void sendLine(std::string_view line);
    // The next output line parsed as an object; fails the test when none comes.
    boost::json::object nextMessage(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Calls a tool and returns its result object.
    boost::json::object callTool(const std::string& name, boost::json::object arguments);

    ChildProcess& process() { return *process_; }

    std::vector<boost::json::object> notifications;

private:
    std::unique_ptr<ChildProcess> process_;
};

std::string binaryPath(const std::string& name);

}  // namespace quorvel::test_support
