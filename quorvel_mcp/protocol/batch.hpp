#pragma once

#include "quorvel_mcp/mcp_server.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/json/array.hpp>

#include <optional>
#include <string>

namespace quorvel::mcp {

// The answer to a JSON-RPC batch from a client, as compact JSON: an array
// with one answer per request that has one, in the batch's order; none when
// nothing is to be answered.
//
// Only a 2025-03-26 session takes batches. Before any initialize, and in a
// 2024-11-05 session, a batch goes unanswered as it always did; a session of
// a later revision gets one invalid-request error. Within a batch, an
// element that is not an object, an initialize and a request naming a
// modern revision in its _meta (one era per batch) each get an
// invalid-request error and reach nothing else.
boost::asio::awaitable<std::optional<std::string>> answerBatch(McpServer& server, PeerId peer,
                                                               const boost::json::array& batch);

}  // namespace quorvel::mcp
