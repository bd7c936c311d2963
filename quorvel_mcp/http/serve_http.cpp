/*
 * Runs the MCP server over HTTP on a single io_context until a signal stops it. The configuration
 * is worked out first, so a bad address or token ends with status 2 before any network object
 * exists. Then the API client, the room watcher, the server, the endpoint and the listener are
 * built in that order, each handed references to earlier ones. They are locals of serveHttp() and
 * have to stay alive while the context runs.
 */
#include "quorvel_mcp/http/serve_http.hpp"

#include "quorvel_core/text/trim.hpp"
#include "quorvel_mcp/canvas_access.hpp"
#include "quorvel_mcp/http/http_listener.hpp"
#include "quorvel_mcp/http/mcp_endpoint.hpp"
#include "quorvel_mcp/mcp_server.hpp"
#include "quorvel_mcp/net/url_mask.hpp"
#include "quorvel_mcp/stdio/error_log.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include <fstream>
#include <sstream>

namespace quorvel::mcp {
namespace {

namespace asio = boost::asio;

// The bearer token: the environment's, else the first line of the file.
std::optional<std::string> bearerToken(const Settings& settings) {
    // A token of nothing but blanks counts as not set, and the token file gets its turn.
    if (settings.httpToken && !text::trimmed(*settings.httpToken).empty())
        return std::string(text::trimmed(*settings.httpToken));
    if (!settings.httpTokenFile || settings.httpTokenFile->empty()) return std::nullopt;
    std::ifstream file(*settings.httpTokenFile);
    if (!file) throw std::runtime_error("файл токена HTTP не прочитан: " + *settings.httpTokenFile);
    std::stringstream text;
    text << file.rdbuf();
    // trimmed() views its argument: the file's text has to outlive the token.
    const std::string content = text.str();
    const std::string_view token = text::trimmed(content);
    // A file that was named but holds no token is an error, not "no token": returning nullopt
    // would start the server without the check its owner asked for.
    if (token.empty()) throw std::runtime_error("файл токена HTTP пуст: " + *settings.httpTokenFile);
    return std::string(token);
}

struct HttpSetup {
    http::ListenAddress address;
    http::GuardPolicy policy;
};

HttpSetup httpSetup(const Settings& settings) {
    const auto address = http::parseListenAddress(*settings.http);
    if (!address) throw std::runtime_error("--http ждёт [HOST:]PORT, а не " + *settings.http);
    http::GuardPolicy policy{address->host, bearerToken(settings)};
    // Beyond loopback the token is mandatory; on loopback it may be left out, and refusalOf() then
    // skips its token check.
    if (!http::isLoopbackHost(address->host) && !policy.token)
        throw std::runtime_error("адрес " + address->host +
                                 " виден вне этой машины: задайте токен в QUORVEL_HTTP_TOKEN или в файле "
                                 "QUORVEL_HTTP_TOKEN_FILE (--http-token-file)");
    return HttpSetup{*address, std::move(policy)};
}

}  // namespace

int serveHttp(const Settings& settings) {
    std::optional<CanvasAddress> canvas;
    std::optional<HttpSetup> setup;
    try {
        canvas = canvasAddress(settings);
        setup = httpSetup(settings);
    } catch (const std::exception& error) {
        logLine(std::string("quorvel mcp: ") + error.what());
        return 2;
    }

    asio::io_context io(1);
    TokenSource tokens = tokenSourceFor(canvas->origin, settings);
    QuorvelApi api(canvas->origin, tokens);
    RoomWatcher room(io.get_executor(), canvas->baseUrl, logLine, nullptr, tokens);
    McpServer server(io.get_executor(), api, room);
    // Set after construction because the callback needs the server, while the server's constructor
    // already needs the room.
    room.setOnChange([&server](const std::string& ws) { server.notifyWorkspace(ws); });
    http::McpEndpoint endpoint(io.get_executor(), server);
    std::optional<http::HttpListener> listener;
    try {
        listener.emplace(io.get_executor(), setup->address, endpoint, setup->policy);
    } catch (const std::exception& error) {
        logLine("quorvel mcp: не слушается " + *settings.http + ": " + error.what());
        return 2;
    }

    logLine("quorvel mcp: " + net::maskedUrl(settings.baseUrl));
    const std::string shownHost =
        setup->address.host.find(':') == std::string::npos ? setup->address.host : "[" + setup->address.host + "]";
    logLine("quorvel mcp: слушаю http://" + shownHost + ":" + std::to_string(listener->port()) + "/mcp");

    asio::signal_set signals(io, SIGINT, SIGTERM);
    // The listener stops first, so that no new work comes in while the server and the endpoint
    // close. io.stop() comes last and makes io.run() below return.
    signals.async_wait([&](const boost::system::error_code&, int) {
        listener->stop();
        server.dispose();
        endpoint.closeAll();
        io.stop();
    });
    asio::co_spawn(io, listener->run(), asio::detached);
    io.run();
    return 0;
}

}  // namespace quorvel::mcp
