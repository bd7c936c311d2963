/*
 * Serves a single client over standard input and output. serveStdio builds the parts, connects the
 * client and runs the loop, while the serve coroutine splits input chunks into lines and answers
 * them one after another. Messages the server sends on its own share the writer's queue with the
 * answers. The end of input or a closed output ends the coroutine, which then stops the idle watch
 * and disposes of the server so that run() can return.
 */
#include "quorvel_mcp/stdio/serve_stdio.hpp"

#include "quorvel_core/json/json_write.hpp"
#include "quorvel_mcp/canvas_access.hpp"
#include "quorvel_mcp/line_splitter.hpp"
#include "quorvel_mcp/mcp_server.hpp"
#include "quorvel_mcp/net/url_mask.hpp"
#include "quorvel_mcp/stdio/answer_line.hpp"
#include "quorvel_mcp/stdio/error_log.hpp"
#include "quorvel_mcp/stdio/memory_reuse.hpp"
#include "quorvel_mcp/stdio/stdin_reader.hpp"
#include "quorvel_mcp/stdio/stdout_writer.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include <optional>

namespace quorvel::mcp {
namespace {

namespace asio = boost::asio;
namespace bj = boost::json;

// Long enough to span the calls of one task, short enough that an idle
// server soon gives back what a large workspace took.
constexpr auto kIdleBeforeReleasingMemory = std::chrono::seconds(5);

// Waits until the answer has been handed to the system, so a client that stops reading its output
// also holds up the requests behind it.
asio::awaitable<void> serveLine(McpServer& server, PeerId peer, StdoutWriter& out, const std::string& line) {
    std::optional<OutputLine> answer = co_await answerLine(server, peer, line);
    if (!answer) co_return;
    OutputLine written = std::move(*answer);
    co_await out.write(std::move(written));
}

asio::awaitable<void> serve(McpServer& server, PeerId peer, StdinReader& in, StdoutWriter& out,
                            MemoryReuse& memory) {
    LineSplitter splitter;
    std::vector<std::string> lines;
    bool ended = false;
    while (!ended && !out.closed()) {
        lines.clear();
        auto chunk = co_await in.read();
        if (chunk) {
            // The chunk is a view into the reader's buffer, so it has to be fed before the next
            // read overwrites it.
            splitter.feed(*chunk, lines);
        } else {
            // Finishing may still add lines, so the flag ends the loop only after they are
            // answered below.
            splitter.finish(lines);
            ended = true;
        }
        for (const auto& line : lines) {
            if (out.closed()) break;
            co_await serveLine(server, peer, out, line);
            memory.noteActivity();
        }
    }
    // A pending idle timer would keep run() going for up to five more seconds.
    memory.stop();
    server.dispose();
}

}  // namespace

int serveStdio(const Settings& settings) {
    std::optional<CanvasAddress> address;
    try {
        address = canvasAddress(settings);
    } catch (const std::exception& error) {
        logLine(std::string("quorvel mcp: ") + error.what());
        return 2;
    }
    const net::Origin& origin = address->origin;

    // One thread runs the loop; saying so spares the scheduler the hand-offs
    // it makes for several.
    asio::io_context io(1);
    // These objects hold references to one another: each is declared after the ones it is built
    // from, and so is destroyed before them.
    TokenSource tokens = tokenSourceFor(origin, settings);
    QuorvelApi api(origin, tokens);
    StdinReader in(io.get_executor());
    StdoutWriter out(io.get_executor(), [&in] { in.close(); });
    RoomWatcher room(io.get_executor(), address->baseUrl, logLine, nullptr, tokens);
    McpServer server(io.get_executor(), api, room);
    // Standard input and output carry one client.
    const PeerId peer = server.connect([&out](const bj::object& message) {
        // The callback is no coroutine and cannot wait for the pipe, so the message is posted.
        OutputLine line{json::toJson(message), {}, {}};
        line.head += '\n';
        out.post(std::move(line));
    });
    // Set only now because the server needs the room first, and the callback needs the server.
    room.setOnChange([&server](const std::string& ws) { server.notifyWorkspace(ws); });

    logLine("quorvel mcp: " + net::maskedUrl(settings.baseUrl));
    MemoryReuse memory(io.get_executor(), kIdleBeforeReleasingMemory);
    asio::co_spawn(io, serve(server, peer, in, out, memory), asio::detached);
    io.run();
    return 0;
}

}  // namespace quorvel::mcp
