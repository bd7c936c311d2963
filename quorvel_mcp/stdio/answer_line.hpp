#pragma once

#include "quorvel_mcp/mcp_server.hpp"
#include "quorvel_mcp/reply.hpp"
#include "quorvel_mcp/stdio/output_line.hpp"

#include <boost/asio/awaitable.hpp>

#include <optional>
#include <string>

namespace quorvel::mcp {

// The output line, "\n" included, that answers one line of standard input;
// none for blank lines, lines that are not a JSON object (or not UTF-8),
// notifications and unknown methods sent without an id.
boost::asio::awaitable<std::optional<OutputLine>> answerLine(McpServer& server, const std::string& line);

// The line of one message: its compact JSON and "\n", with a kept-apart
// text between the pieces, where the tree holds its empty string.
OutputLine outputLineOf(Reply message);

}  // namespace quorvel::mcp
