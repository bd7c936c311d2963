// A minimal MCP client over pipes for the protocol and start-up benchmarks.
// It starts the server command itself and times each request from writing
// its line to reading the answer line, with request lines built before the
// clock starts, so that the client side stays far below the server's cost.
//
//   mcp_pipe_client protocol [--pings N] [--lists N] [--modern-lists N] [--warmup N] [--stderr FILE] -- COMMAND...
//       one server; N timed pings, then N timed tools/list calls, then (when
//       asked) N timed tools/list calls of the 2026-07-28 era, each series
//       after its own warm-up calls
//   mcp_pipe_client startup [--starts N] [--warmup N] [--stderr FILE] -- COMMAND...
//       N fresh servers; each timed from before the fork to the initialize
//       answer read back
//
// Prints one JSON object on standard output. Any answer that is not the
// result of its request, or a server that does not exit cleanly when its
// input closes, ends the program with status 1. The whole run is bounded by
// --timeout seconds (default 600).
#include "latency_summary.hpp"
#include "pipe_child.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace quorvel::bench;

struct Options {
    std::string mode;
    std::size_t pings = 20000;
    std::size_t lists = 2000;
    std::size_t modernLists = 0;
    std::size_t starts = 50;
    std::size_t warmup = 0;
    bool warmupGiven = false;
    std::string stderrPath = "/dev/null";
    unsigned timeoutSeconds = 600;
    std::vector<std::string> command;
};

constexpr const char* kUsage =
    "usage: mcp_pipe_client protocol [--pings N] [--lists N] [--modern-lists N] [--warmup N] [--stderr FILE] [--timeout S] -- COMMAND...\n"
    "       mcp_pipe_client startup [--starts N] [--warmup N] [--stderr FILE] [--timeout S] -- COMMAND...\n";

Options parseOptions(int argc, char** argv) {
    if (argc < 2) throw std::invalid_argument(kUsage);
    Options options;
    options.mode = argv[1];
    int i = 2;
    for (; i < argc && std::string(argv[i]) != "--"; i += 2) {
        const std::string name = argv[i];
        if (i + 1 >= argc) throw std::invalid_argument(name + " needs a value");
        const std::string value = argv[i + 1];
        if (name == "--pings") options.pings = std::stoul(value);
        else if (name == "--lists") options.lists = std::stoul(value);
        else if (name == "--modern-lists") options.modernLists = std::stoul(value);
        else if (name == "--starts") options.starts = std::stoul(value);
        else if (name == "--warmup") options.warmup = std::stoul(value), options.warmupGiven = true;
        else if (name == "--stderr") options.stderrPath = value;
        else if (name == "--timeout") options.timeoutSeconds = static_cast<unsigned>(std::stoul(value));
        else throw std::invalid_argument("unknown option " + name + "\n" + kUsage);
    }
    for (++i; i < argc; ++i) options.command.emplace_back(argv[i]);
    if (options.command.empty() || (options.mode != "protocol" && options.mode != "startup"))
        throw std::invalid_argument(kUsage);
    return options;
}

std::string requestLine(std::size_t id, const std::string& method, const std::string& params = "") {
    std::string line = "{\"jsonrpc\":\"2.0\",\"id\":" + std::to_string(id) + ",\"method\":\"" + method + "\"";
    if (!params.empty()) line += ",\"params\":" + params;
    return line + "}\n";
}

std::string initializeLine(std::size_t id) {
    return requestLine(id, "initialize",
                       "{\"protocolVersion\":\"2024-11-05\",\"capabilities\":{},"
                       "\"clientInfo\":{\"name\":\"quorvel-bench\",\"version\":\"0\"}}");
}

// Servers order the members of an answer differently, so look for the id
// member (not followed by another digit) and a result member anywhere.
void expectResult(std::string_view answer, std::size_t id) {
    const std::string idMember = "\"id\":" + std::to_string(id);
    const auto at = answer.find(idMember);
    const auto after = at + idMember.size();
    const bool idMatches = at != std::string_view::npos && (after == answer.size() || answer[after] < '0' || answer[after] > '9');
    if (!idMatches || answer.find("\"result\":") == std::string_view::npos)
        throw std::runtime_error("request " + std::to_string(id) + " got an unexpected answer: " +
                                 std::string(answer.substr(0, 300)));
}

void expectCleanExit(int status) {
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the server did not exit cleanly when its input closed (wait status " +
                                 std::to_string(status) + ")");
}

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct Series {
    LatencySummary summary;
    std::size_t answerBytes = 0;
};

// A request of the 2026-07-28 era names its version in its _meta.
constexpr const char* kModernParams =
    "{\"_meta\":{\"io.modelcontextprotocol/protocolVersion\":\"2026-07-28\","
    "\"io.modelcontextprotocol/clientCapabilities\":{}}}";

// Sends `count` requests of one method one after another; ids continue from
// `nextId`.
Series timeSeries(PipeChild& server, const std::string& method, std::size_t count, std::size_t& nextId,
                  const std::string& params = "") {
    const std::size_t firstId = nextId;
    std::vector<std::string> lines;
    lines.reserve(count);
    for (std::size_t k = 0; k < count; ++k) lines.push_back(requestLine(nextId++, method, params));
    std::vector<Clock::duration> durations;
    durations.reserve(count);
    std::size_t answerBytes = 0;
    const auto seriesStart = Clock::now();
    for (std::size_t k = 0; k < count; ++k) {
        const auto start = Clock::now();
        server.write(lines[k]);
        const auto answer = server.readLine();
        durations.push_back(Clock::now() - start);
        expectResult(answer, firstId + k);
        answerBytes = answer.size() + 1;
    }
    const double seconds = secondsSince(seriesStart);
    return {summarize(std::move(durations), seconds), answerBytes};
}

std::string seriesJson(const Series& series) {
    return "{" + summaryJsonMembers(series.summary) + ",\"answer_bytes\":" + std::to_string(series.answerBytes) + "}";
}

std::string runProtocol(const Options& options) {
    const std::size_t warmup = options.warmupGiven ? options.warmup : 500;
    PipeChild server(options.command, options.stderrPath);
    std::size_t nextId = 0;
    server.write(initializeLine(nextId));
    expectResult(server.readLine(), nextId++);
    server.write("{\"jsonrpc\":\"2.0\",\"method\":\"notifications/initialized\"}\n");

    timeSeries(server, "ping", warmup, nextId);
    const auto ping = timeSeries(server, "ping", options.pings, nextId);
    timeSeries(server, "tools/list", warmup, nextId);
    const auto list = timeSeries(server, "tools/list", options.lists, nextId);
    std::string modern;
    if (options.modernLists > 0) {
        timeSeries(server, "tools/list", warmup, nextId, kModernParams);
        const auto modernList = timeSeries(server, "tools/list", options.modernLists, nextId, kModernParams);
        modern = ",\"tools_list_modern\":" + seriesJson(modernList);
    }
    expectCleanExit(server.finish());
    return "{\"ping\":" + seriesJson(ping) + ",\"tools_list\":" + seriesJson(list) + modern + "}";
}

Clock::duration timeOneStart(const Options& options) {
    const auto line = initializeLine(1);
    const auto start = Clock::now();
    PipeChild server(options.command, options.stderrPath);
    server.write(line);
    const auto answer = server.readLine();
    const auto elapsed = Clock::now() - start;
    expectResult(answer, 1);
    expectCleanExit(server.finish());
    return elapsed;
}

std::string runStartup(const Options& options) {
    const std::size_t warmup = options.warmupGiven ? options.warmup : 1;
    for (std::size_t k = 0; k < warmup; ++k) timeOneStart(options);
    std::vector<Clock::duration> durations;
    const auto seriesStart = Clock::now();
    for (std::size_t k = 0; k < options.starts; ++k) durations.push_back(timeOneStart(options));
    const double seconds = secondsSince(seriesStart);
    return "{\"startup\":{" + summaryJsonMembers(summarize(std::move(durations), seconds)) + "}}";
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const auto options = parseOptions(argc, argv);
        // A server that stops answering must not hang the benchmark run.
        ::alarm(options.timeoutSeconds);
        std::signal(SIGPIPE, SIG_IGN);
        const auto json = options.mode == "protocol" ? runProtocol(options) : runStartup(options);
        std::printf("%s\n", json.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mcp_pipe_client: %s\n", e.what());
        return 1;
    }
}
