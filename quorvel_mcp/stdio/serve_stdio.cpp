#include "quorvel_mcp/stdio/serve_stdio.hpp"

#include "quorvel_mcp/line_splitter.hpp"
#include "quorvel_mcp/mcp_server.hpp"
#include "quorvel_mcp/stdio/answer_line.hpp"
#include "quorvel_mcp/stdio/error_log.hpp"
#include "quorvel_mcp/stdio/stdin_reader.hpp"
#include "quorvel_mcp/stdio/stdout_writer.hpp"
#include "quorvel_mcp/net/url_mask.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_core/text/trim.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/url/parse.hpp>

#include <fstream>
#include <sstream>

namespace quorvel::mcp {
namespace {

namespace asio = boost::asio;
namespace bj = boost::json;

// The application token from its file, when no token was given directly.
std::optional<std::string> appTokenFromFile(const Settings& settings) {
    if (settings.appToken && !settings.appToken->empty()) return settings.appToken;
    if (!settings.appTokenFile || settings.appTokenFile->empty()) return settings.appToken;
    std::ifstream file(*settings.appTokenFile, std::ios::binary);
    std::stringstream content;
    if (file) content << file.rdbuf();
    if (!file || file.bad()) {
        logLine("quorvel mcp: токен приложения не прочитан (" + *settings.appTokenFile +
                "): " + std::string(std::strerror(errno)));
        return settings.appToken;
    }
    return std::string(text::trimmed(content.str()));
}

TokenSource makeTokenSource(const net::Origin& origin, const Settings& settings) {
    const std::optional<std::string> appToken = appTokenFromFile(settings);
    if (appToken && !appToken->empty()) return TokenSource::exchange(origin, *appToken);
    return TokenSource::fixed(settings.workspaceToken);
}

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
    auto parsed = boost::urls::parse_uri(settings.baseUrl);
    if (!parsed) {
        logLine("quorvel mcp: адрес API не разобран: " + parsed.error().message());
        return 2;
    }
    net::Origin origin;
    try {
        origin = net::originOf(*parsed);
    } catch (const std::exception& error) {
        logLine(std::string("quorvel mcp: ") + error.what());
        return 2;
    }

    asio::io_context io;
    TokenSource tokens = makeTokenSource(origin, settings);
    QuorvelApi api(origin, tokens);
    StdinReader in(io.get_executor());
    StdoutWriter out(io.get_executor(), [&in] { in.close(); });
    RoomWatcher room(io.get_executor(), boost::urls::url(*parsed), logLine, nullptr, tokens);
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
