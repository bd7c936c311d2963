#pragma once

// What the dispatcher targets share: a line answered by the MCP server
// with the loop run until the answer is there, and the checks every written
// line must pass.

#include "fake_canvas.hpp"
#include "fuzz_check.hpp"

#include "quorvel_core/json/json_read.hpp"
#include "quorvel_mcp/line_splitter.hpp"
#include "quorvel_mcp/mcp_server.hpp"
#include "quorvel_mcp/stdio/answer_line.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/url/url.hpp>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel::fuzz {

// Runs the loop until the answer to `line` is there; the room's reconnect
// and the poll may leave timers behind, which dispose() ends later.
inline std::optional<std::string> answerOf(boost::asio::io_context& io, mcp::McpServer& server, mcp::PeerId peer,
                                           const std::string& line) {
    std::optional<std::string> answer;
    bool done = false;
    io.restart();  // the previous line may have left the loop out of work, and so stopped
    boost::asio::co_spawn(io, mcp::answerLine(server, peer, line),
                          [&](std::exception_ptr failure, std::optional<mcp::OutputLine> result) {
                              if (failure) std::rethrow_exception(failure);
                              if (result) answer = result->joined();
                              done = true;
                          });
    while (!done) io.run_one();
    return answer;
}

// The server as every dispatcher target runs it: over a canvas answered from
// memory, with the room on port 0, which refuses at once on loopback, so
// subscriptions fall back to polling. Its end disposes of the server and
// runs the loop dry, so no timer outlives the input.
struct DispatchedServer {
    explicit DispatchedServer(mcp::MessageWriter write) : peer(server.connect(std::move(write))) {}
    DispatchedServer(const DispatchedServer&) = delete;
    DispatchedServer& operator=(const DispatchedServer&) = delete;
    ~DispatchedServer() {
        server.dispose();
        io.restart();
        io.run();
    }

    std::optional<std::string> answer(const std::string& line) { return answerOf(io, server, peer, line); }

    boost::asio::io_context io;
    mcp::TokenSource tokens = mcp::TokenSource::fixed("fuzz-token");
    FakeCanvasApi api{tokens, startingWorkspaces()};
    mcp::RoomWatcher room{io.get_executor(), boost::urls::url("http://127.0.0.1:0"), [](const std::string&) {},
                          nullptr, tokens};
    mcp::McpServer server{io.get_executor(), api, room};
    mcp::PeerId peer;
};

// The input's lines as the server's line splitter cuts them.
inline std::vector<std::string> inputLines(const std::uint8_t* data, std::size_t size) {
    mcp::LineSplitter splitter;
    std::vector<std::string> lines;
    splitter.feed(std::string_view(reinterpret_cast<const char*>(data), size), lines);
    splitter.finish(lines);
    return lines;
}

// One line of compact JSON and its value.
inline boost::json::value parsedLine(const std::string& line) {
    FUZZ_CHECK(line.size() >= 2 && line.back() == '\n');
    FUZZ_CHECK(line.find('\n') == line.size() - 1);
    boost::json::value parsed;
    FUZZ_CHECK(json::tryParseJson(line, parsed));
    return parsed;
}

// A JSON-RPC 2.0 message object.
inline void checkEnvelope(const boost::json::value& message) {
    FUZZ_CHECK(message.is_object());
    const boost::json::value* version = message.get_object().if_contains("jsonrpc");
    FUZZ_CHECK(version && *version == "2.0");
}

// A batch gets an array of whole answers, or one error for the whole batch.
inline void checkBatchAnswer(const boost::json::value& answer) {
    if (!answer.is_array()) return checkEnvelope(answer);
    FUZZ_CHECK(!answer.get_array().empty());
    for (const boost::json::value& each : answer.get_array()) {
        checkEnvelope(each);
        FUZZ_CHECK(each.get_object().contains("result") != each.get_object().contains("error"));
    }
}

}  // namespace quorvel::fuzz
