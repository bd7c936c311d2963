#include "quorvel_mcp/stdio/serve_stdio.hpp"

#include "quorvel_mcp/canvas_access.hpp"
#include "quorvel_mcp/line_splitter.hpp"
#include "quorvel_mcp/mcp_server.hpp"
#include "quorvel_mcp/stdio/answer_line.hpp"
#include "quorvel_mcp/stdio/error_log.hpp"
#include "quorvel_mcp/stdio/stdin_reader.hpp"
#include "quorvel_mcp/stdio/stdout_writer.hpp"
#include "quorvel_mcp/net/url_mask.hpp"
#include "quorvel_core/json/json_write.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include <optional>

namespace quorvel::mcp {
namespace {

namespace asio = boost::asio;
namespace bj = boost::json;

asio::awaitable<void> serveLine(McpServer& server, StdoutWriter& out, const std::string& line) {
    std::optional<std::string> answer = co_await answerLine(server, line);
    if (!answer) co_return;
    std::string text = std::move(*answer);
    co_await out.write(std::move(text));
}

asio::awaitable<void> serve(McpServer& server, StdinReader& in, StdoutWriter& out) {
    LineSplitter splitter;
    std::vector<std::string> lines;
    bool ended = false;
    while (!ended && !out.closed()) {
        lines.clear();
        auto chunk = co_await in.read();
        if (chunk) {
            splitter.feed(*chunk, lines);
        } else {
            splitter.finish(lines);
            ended = true;
        }
        for (const auto& line : lines) {
            if (out.closed()) break;
            co_await serveLine(server, out, line);
        }
    }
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

    asio::io_context io;
    TokenSource tokens = tokenSourceFor(origin, settings);
    QuorvelApi api(origin, tokens);
    StdinReader in(io.get_executor());
    StdoutWriter out(io.get_executor(), [&in] { in.close(); });
    RoomWatcher room(io.get_executor(), address->baseUrl, logLine, nullptr, tokens);
    McpServer server(io.get_executor(), api, [&out](const bj::object& message) {
        std::string text = json::toJson(message);
        text += '\n';
        out.post(std::move(text));
    }, room);
    room.setOnChange([&server](const std::string& ws) { server.notifyWorkspace(ws); });

    logLine("quorvel mcp: " + net::maskedUrl(settings.baseUrl));
    asio::co_spawn(io, serve(server, in, out), asio::detached);
    io.run();
    return 0;
}

}  // namespace quorvel::mcp
