#pragma once

#include "child_process.hpp"

#include <boost/json/object.hpp>

#include <memory>
#include <string>

namespace quorvel::test_support {

// The real quorvel_mcp binary driven over its standard streams.
class McpSession {
public:
    explicit McpSession(const std::map<std::string, std::string>& environment = minimalEnvironment(),
                        const std::vector<std::string>& args = {});

    // Sends one request and returns the next line of output, parsed.
    boost::json::object request(const std::string& method, boost::json::value params = nullptr,
                                boost::json::value id = 1);
    void sendLine(std::string_view line);
    // The next output line parsed as an object; fails the test when none comes.
    boost::json::object nextMessage(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Calls a tool and returns its result object.
    boost::json::object callTool(const std::string& name, boost::json::object arguments);

    ChildProcess& process() { return *process_; }

private:
    std::unique_ptr<ChildProcess> process_;
};

std::string binaryPath(const std::string& name);

}  // namespace quorvel::test_support
