#pragma once

#include "quorvel_mcp/mcp_server.hpp"
#include "quorvel_mcp/reply.hpp"
#include "quorvel_mcp/stdio/output_line.hpp"

#include <boost/asio/awaitable.hpp>

#include <optional>
#include <string>

namespace quorvel::mcp {

// The output line, "\n" included, that answers one line of standard input
// from the client `peer`; none for blank lines, lines that are neither a
// JSON object nor a batch the session takes (or not UTF-8), notifications
// and unknown methods sent without an id.
boost::asio::awaitable<std::optional<OutputLine>> answerLine(McpServer& server, PeerId peer, const std::string& line);

// The answer to one request object; a failure that escaped the dispatcher
// becomes an internal error for the request's id.
boost::asio::awaitable<std::optional<Reply>> answerRequest(McpServer& server, PeerId peer,
                                                           const boost::json::object& request);

// The line of one message: its compact JSON and "\n", with a kept-apart
// text between the pieces, where the tree holds its empty string.
OutputLine outputLineOf(Reply message);

}  // namespace quorvel::mcp
