// quorvel_canvas_dev: a local canvas API server over a folder of workspace
// files, for trying the MCP server without a real canvas.

#include "canvas_dev/canvas_dev_server.hpp"
#include "canvas_dev/sample_workspace.hpp"
#include "quorvel_core/json/json_read.hpp"

#include <charconv>
#include <csignal>
#include <functional>
#include <map>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

namespace {

using quorvel::canvas_dev::CanvasDevOptions;
using quorvel::canvas_dev::CanvasDevServer;

// Goes to stdout for --help and to stderr after a bad command line. The port default named here is
// set in parseCommandLine, so the two must change together.
constexpr std::string_view kUsage =
    "usage: quorvel_canvas_dev --data DIR [--host HOST] [--port PORT] [--app-token T] [--token T]\n"
    "                          [--token-ttl SECONDS] [--sample] [--auto-approve] [--mount NAME=DIR]...\n"
    "  --data DIR         folder of workspace files (created if missing)\n"
    "  --host HOST        address to listen on (default 127.0.0.1)\n"
    "  --port PORT        port to listen on (default 10002; 0 picks a free one)\n"
    "  --app-token T      application token accepted at /auth/ws-token\n"
    "  --token T          fixed workspace token accepted on every endpoint\n"
    "  --token-ttl S      life of exchanged workspace tokens (default 3600)\n"
    "  --sample           add the sample workspace \"demo\" unless it exists\n"
    "  --auto-approve     approve every device login (/app/device) as it starts\n"
    "  --mount NAME=DIR   the agent \"local\" outlines the source tree DIR as mount NAME\n"
    "                     (repeatable; needs Universal Ctags on PATH)\n"
    "Without --app-token and --token every endpoint is open.\n";

// The options go to the server, while main itself acts on the two flags.
struct CommandLine {
    CanvasDevOptions options;
    bool sample = false;
    bool help = false;
};

// Takes the text only when all of it is one number that fits the type. from_chars skips no leading
// space or "+", and takes no "-" for an unsigned type. For example, "80x" stops before the end and
// "70000" overflows a uint16_t, so both give nothing, as does "".
template <typename Number>
std::optional<Number> parseNumber(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The range check comes from the uint16_t itself: 65535 passes and 65536 is refused. 0 passes too.
std::uint16_t portFrom(const std::string& text) {
    const auto port = parseNumber<std::uint16_t>(text);
    if (!port) throw std::invalid_argument("--port needs a number from 0 to 65535");
    return *port;
}

std::chrono::seconds ttlFrom(const std::string& text) {
    const auto seconds = parseNumber<unsigned>(text);
    if (!seconds) throw std::invalid_argument("--token-ttl needs a number of seconds");
    return std::chrono::seconds(*seconds);
}

// Throws std::invalid_argument with a one-line reason.
CommandLine parseCommandLine(int argc, char** argv) {
    // Reads the arguments from left to right. A repeated option overwrites its earlier value,
    // except --mount, which adds one mount each time.
    CommandLine line;
    line.options.port = 10002;
    auto& options = line.options;
    // Options that take a value. The setters write into `line` through references, which is sound
    // because the map does not outlive this call. A setter may throw std::invalid_argument, which
    // main reports like any other usage error.
    const std::map<std::string_view, std::function<void(const std::string&)>> valued = {
        {"--data", [&](const std::string& v) { options.dataDir = v; }},
        {"--host", [&](const std::string& v) { options.host = v; }},
        {"--port", [&](const std::string& v) { options.port = portFrom(v); }},
        {"--app-token", [&](const std::string& v) { options.appToken = v; }},
        {"--token", [&](const std::string& v) { options.workspaceToken = v; }},
        {"--token-ttl", [&](const std::string& v) { options.tokenTtl = ttlFrom(v); }},
        {"--mount", [&](const std::string& v) { options.mounts.add(v); }},
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (flag == "--help") {
            line.help = true;
            continue;
        }
        if (flag == "--sample") {
            line.sample = true;
            continue;
        }
        if (flag == "--auto-approve") {
            options.deviceLogin.autoApprove = true;
            continue;
        }
        const auto setter = valued.find(flag);
        if (setter == valued.end()) throw std::invalid_argument("unknown option " + std::string(flag));
        if (i + 1 >= argc) throw std::invalid_argument("missing value after " + std::string(flag));
        // Steps over the value as well, so it is never read as an option: "--data --sample" names
        // a folder "--sample" and adds no sample.
        setter->second(argv[++i]);
    }
    // Checked after the loop because --data may stand anywhere. --help waives it, but an unknown
    // option beside --help still throws.
    if (!line.help && options.dataDir.empty()) throw std::invalid_argument("--data DIR is required");
    return line;
}

// The approval URL is printed so that a login can be approved from here;
// the token it leads to never is.
void announceDeviceLogins(CanvasDevOptions& options) {
    const bool approved = options.deviceLogin.autoApprove;
    // The flag is captured by value because the callback is kept in the options and runs after
    // this function has returned.
    options.deviceLogin.onStart = [approved](const std::string& verifyUrl) {
        std::cout << "quorvel canvas dev: device login " << (approved ? "approved at once: " : "waits for approval at ")
                  << verifyUrl << std::endl;
    };
}

void installSample(CanvasDevServer& server) {
    using namespace quorvel::canvas_dev;
    // A workspace already in the data folder is left as it is, so changes made to the sample
    // survive a restart with --sample.
    if (server.readWorkspace(kSampleWorkspaceName)) return;
    server.putWorkspace(kSampleWorkspaceName, quorvel::json::parseJson(sampleWorkspaceJson()));
}

// Blocks SIGINT and SIGTERM in every thread (the server thread inherits the
// mask), so that main alone receives them, with sigwait.
sigset_t blockStopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signals;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line;
    try {
        line = parseCommandLine(argc, argv);
    } catch (const std::invalid_argument& e) {
        std::cerr << "quorvel canvas dev: " << e.what() << "\n" << kUsage;
        // The exit status is 2 for a bad command line, 1 when the server fails, and 0 after --help
        // or a stop signal.
        return 2;
    }
    if (line.help) {
        std::cout << kUsage;
        return 0;
    }
    announceDeviceLogins(line.options);
    // Must come before any thread starts. A thread with the signals unblocked could receive one,
    // and its default action would end the process without running destructors.
    const sigset_t stopSignals = blockStopSignals();
    try {
        CanvasDevServer server(line.options);
        // Added before the start, so that the first request can already find it.
        if (line.sample) installSample(server);
        server.start();
        std::cout << "quorvel canvas dev: listening on " << server.baseUrl() << std::endl;
        int received = 0;
        // Main waits here while the server runs. A signal that came during start-up is still
        // pending and ends the wait at once. Both signals stop the program the same way, by
        // leaving the block and destroying the server.
        sigwait(&stopSignals, &received);
    } catch (const std::exception& e) {
        std::cerr << "quorvel canvas dev: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
