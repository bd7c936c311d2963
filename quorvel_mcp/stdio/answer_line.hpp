#pragma once

#include "quorvel_mcp/mcp_server.hpp"

#include <boost/asio/awaitable.hpp>

#include <optional>
#include <string>

namespace quorvel::mcp {

// The output line, "\n" included, that answers one line of standard input;
// none for blank lines, lines that are not a JSON object (or not UTF-8),
// notifications and unknown methods sent without an id.
boost::asio::awaitable<std::optional<std::string>> answerLine(McpServer& server, const std::string& line);

}  // namespace quorvel::mcp
