#include "mcp_session.hpp"

#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"

#include <stdexcept>

namespace quorvel::test_support {

namespace bj = boost::json;

std::string binaryPath(const std::string& name) { return std::string(QUORVEL_BIN_DIR) + "/" + name; }

McpSession::McpSession(const std::map<std::string, std::string>& environment, const std::vector<std::string>& args)
    : process_(std::make_unique<ChildProcess>(binaryPath("quorvel_mcp"), args, environment)) {}

void McpSession::sendLine(std::string_view line) {
    std::string text(line);
    text += '\n';
    process_->write(text);
}

bj::object McpSession::nextMessage(std::chrono::milliseconds timeout) {
    const auto line = process_->readLine(timeout);
    if (!line) throw std::runtime_error("no answer from quorvel_mcp; stderr: " + process_->errorText());
    return json::parseJson(*line).as_object();
}

bj::object McpSession::request(const std::string& method, bj::value params, bj::value id) {
    bj::object message;
    message["jsonrpc"] = "2.0";
    message["id"] = std::move(id);
    message["method"] = method;
    if (!params.is_null()) message["params"] = std::move(params);
    sendLine(json::toJson(message));
    return nextMessage();
}

bj::object McpSession::callTool(const std::string& name, bj::object arguments) {
    bj::object params;
    params["name"] = name;
    params["arguments"] = std::move(arguments);
    return request("tools/call", std::move(params)).at("result").as_object();
}

}  // namespace quorvel::test_support
