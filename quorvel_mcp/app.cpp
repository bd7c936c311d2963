/*
 * Picks one mode from the settings, runs it to its end and returns its exit status. Help is tested
 * first, then login, then HTTP; with none of them set, standard input and output are served. Login
 * drives its coroutine on an event loop of its own.
 */
#include "quorvel_mcp/app.hpp"

#include "quorvel_mcp/device_login.hpp"
#include "quorvel_mcp/failure_text.hpp"
#include "quorvel_mcp/http/serve_http.hpp"
#include "quorvel_mcp/settings.hpp"
#include "quorvel_mcp/stdio/error_log.hpp"
#include "quorvel_mcp/stdio/serve_stdio.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/url/parse.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

namespace quorvel::mcp {
namespace {

namespace asio = boost::asio;

int printHelp() {
    const std::string& text = helpText();
    [[maybe_unused]] const auto written = ::write(STDOUT_FILENO, text.data(), text.size());
    return 0;
}

int runLogin(const Settings& settings) {
    asio::io_context io;
    int status = 0;
    // The coroutine reaches its captures through this lambda object, so the lambda stays a named
    // local that outlives io.run().
    auto login = [&]() -> asio::awaitable<void> {
        auto url = boost::urls::parse_uri(settings.baseUrl);
        if (!url) throw std::runtime_error("invalid URL: " + url.error().message());
        std::string tokenFile = settings.appTokenFile.value_or("mcp.token");
        co_await loginMcp(*url, std::move(tokenFile));
    };
    // An exception from the coroutine, such as the one for a base URL that does not parse, arrives
    // here as a pointer and becomes status 2.
    asio::co_spawn(io, login(), [&](std::exception_ptr failure) {
        if (!failure) return;
        logLine("MCP login failed: " + failureText(failure));
        status = 2;
    });
    io.run();
    return status;
}

// Asynchronous standard streams switch their descriptions to non-blocking
// mode, which a terminal shares with the shell: put the flags back on exit.
class StreamFlagsGuard {
public:
    StreamFlagsGuard() : in_(::fcntl(STDIN_FILENO, F_GETFL)), out_(::fcntl(STDOUT_FILENO, F_GETFL)) {}
    ~StreamFlagsGuard() {
        // F_GETFL gives -1 for a closed descriptor, which leaves no flags to restore.
        if (in_ >= 0) ::fcntl(STDIN_FILENO, F_SETFL, in_);
        if (out_ >= 0) ::fcntl(STDOUT_FILENO, F_SETFL, out_);
    }

private:
    int in_;
    int out_;
};

}  // namespace

int runMain(int argc, char** argv) {
    // Without this, writing to a pipe whose reader has gone would kill the process instead of
    // failing with EPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const Settings settings = readSettings(args, processEnvironment);
    if (settings.help) return printHelp();
    if (settings.login) return runLogin(settings);
    if (settings.http) return serveHttp(settings);
    StreamFlagsGuard flags;
    return serveStdio(settings);
}

}  // namespace quorvel::mcp
