// `quorvel_mcp --login` through the real binary against the local canvas
// server: the device flow, its failures, and where and how the token file
// is written.
#include "child_process.hpp"
#include "files.hpp"
#include "mcp_session.hpp"
#include "run_sync.hpp"
#include "temp_folder.hpp"

#include "canvas_dev/canvas_dev_server.hpp"
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_mcp/net/http_client.hpp"

#include <boost/json/serialize.hpp>
#include <boost/url/parse.hpp>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace quorvel::test_support;
using quorvel::canvas_dev::CanvasDevOptions;
using quorvel::canvas_dev::CanvasDevServer;
using quorvel::canvas_dev::DeviceLoginOptions;
using quorvel::canvas_dev::Fault;
using quorvel::canvas_dev::Route;


unsigned modeOf(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

// Every entry below a folder with its content, so that a comparison shows
// any file left behind, changed or removed.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        entries[name] = entry.is_directory() ? "(folder)" : fileText(entry.path());
    }
    return entries;
}

// Waits for something the other process brings about, within a bound far
// above what it needs.
bool eventually(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// What the "Open ... and approve code: ..." line tells the user.
struct Prompt {
    std::string line;
    std::string verifyUrl;
    std::string userCode;
};

Prompt awaitPrompt(ChildProcess& login) {
    std::string errors;
    const bool prompted = eventually([&] {
        errors = login.errorText(10ms);
        return errors.find('\n') != std::string::npos;
    });
    if (!prompted) ADD_FAILURE() << "no prompt; standard error: " << errors;
    const std::string line = errors.substr(0, errors.find('\n'));
    std::smatch parts;
    const bool isPrompt = std::regex_match(line, parts, std::regex("Open (.*) and approve code: (.*)"));
    EXPECT_TRUE(isPrompt) << line;
    return isPrompt ? Prompt{line, parts[1], parts[2]} : Prompt{line, "", ""};
}

// An HTTP GET of a full URL, as the user's browser sends it.
int browse(const std::string& url) {
    const auto parsed = boost::urls::parse_uri(url);
    if (!parsed) throw std::runtime_error("not a URL: " + url);
    quorvel::net::HttpRequest request{.method = "GET", .target = std::string(parsed->encoded_target()), .headers = {},
                                      .body = std::nullopt};
    return runSync(quorvel::net::sendHttp(quorvel::net::originOf(*parsed), std::move(request))).status;
}

// The text that the JSON decoder reports for a body.
std::string decoderError(std::string_view body) {
    try {
        quorvel::json::parseJson(body);
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(parses)";
}

CanvasDevOptions serverOptions(DeviceLoginOptions deviceLogin, std::optional<std::string> appToken = std::nullopt,
                               std::optional<std::string> workspaceToken = std::nullopt) {
    CanvasDevOptions options;
    options.appToken = std::move(appToken);
    options.workspaceToken = std::move(workspaceToken);
    options.deviceLogin = std::move(deviceLogin);
    return options;
}

struct LoginRun {
    std::unique_ptr<ChildProcess> process;
    std::string pid;  // names the temporary file
};

// A local canvas server and the working folder of one login.
struct LoginBench {
    explicit LoginBench(CanvasDevOptions options) {
        options.dataDir = root.path() / "data";
        fs::create_directory(work);
        server = std::make_unique<CanvasDevServer>(options);
        server->start();
    }

    // quorvel_mcp --login run in `work` under the given umask. A shell sets
    // both and prints its process id, which the program keeps through exec.
    LoginRun startLogin(std::vector<std::string> args, const std::string& umask = "022") const {
        args.insert(args.begin(), {"-c", R"(cd "$1" && umask "$2" && shift 2 && echo $$ && exec "$@")", "sh", work.string(),
                                   umask, binaryPath("quorvel_mcp"), "--login", "--url", server->baseUrl()});
        LoginRun run{std::make_unique<ChildProcess>("/bin/sh", args, minimalEnvironment()), ""};
        run.pid = run.process->readLine().value_or("");
        return run;
    }

    std::vector<std::string> targets() const {
        std::vector<std::string> out;
        for (const auto& request : server->requests()) out.push_back(request.target);
        return out;
    }

    std::size_t polls() const {
        const auto all = targets();
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), "/app/token"));
    }

    TempFolder root;
    const fs::path work = root.path() / "work";
    std::unique_ptr<CanvasDevServer> server;
};

// A later server run that reads the token file: its first canvas request
// trades the application token at the exchange, and the request it needed
// the workspace token for goes through.
void expectLaterRunTrades(CanvasDevServer& server, const fs::path& tokenFile, const std::string& appToken) {
    server.clearRequests();
    McpSession session(minimalEnvironment({{"QUORVEL_URL", server.baseUrl()}, {"QUORVEL_APP_TOKEN_FILE", tokenFile.string()}}));
    const auto answer = session.request("resources/list");
    EXPECT_TRUE(answer.contains("result")) << boost::json::serialize(answer);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/auth/ws-token");
    EXPECT_EQ(requests[0].authorization, "Bearer " + appToken);
    EXPECT_EQ(requests[1].target, "/workspaces?details=1");
}

// The server refuses every canvas request without a workspace token, so only
// an application token that its exchange accepts gets the later run through.
TEST(Login, ApprovalReplacesTheTokenFileWithOneThatLaterRunsTrade) {
    for (const std::optional<std::string>& configured : {std::optional<std::string>("configured-app-token"), std::optional<std::string>()}) {
        SCOPED_TRACE(configured.value_or("generated token"));
        LoginBench bench(serverOptions({.expiresIn = 60s, .interval = 1s}, configured, "fixed-ws"));
        const fs::path tokenFile = bench.work / "mcp.token";
        writeFile(tokenFile, "old-token\n");
        // The base URL's path and query are replaced by the endpoints' paths;
        // a umask without the owner's write bit must not change the mode.
        LoginRun login = bench.startLogin({"--url", bench.server->baseUrl() + "/site/base/?q=1"}, "277");

        const Prompt prompt = awaitPrompt(*login.process);
        EXPECT_EQ(prompt.verifyUrl, bench.server->baseUrl() + "/app/approve?code=" + prompt.userCode);
        ASSERT_TRUE(eventually([&] { return bench.polls() >= 1; }));
        EXPECT_EQ(fileText(tokenFile), "old-token\n");
        EXPECT_EQ(browse(prompt.verifyUrl), 200);
        ASSERT_EQ(login.process->wait(), 0);

        EXPECT_EQ(login.process->errorText(), prompt.line + "\nMCP login saved to " + tokenFile.string() + "\n");
        const std::string saved = fileText(tokenFile);
        if (configured) {
            EXPECT_EQ(saved, *configured + "\n");
        }
        EXPECT_TRUE(std::regex_match(saved, std::regex(configured ? ".+\n" : "[0-9a-f]{64}\n"))) << saved;
        EXPECT_EQ(modeOf(tokenFile), 0600u);
        EXPECT_EQ(snapshot(bench.work), (std::map<std::string, std::string>{{"mcp.token", saved}}));

        const auto requests = bench.server->requests();
        ASSERT_GE(requests.size(), 4u);  // start, a pending poll, the approval, the approved poll
        EXPECT_EQ(requests[0].target, "/app/device");
        EXPECT_EQ(requests[0].body, "device_name=QUORVEL+MCP");
        EXPECT_EQ(requests.back().target, "/app/token");
        for (const auto& request : requests) {
            if (request.target != "/app/token") continue;
            EXPECT_TRUE(std::regex_match(request.body, std::regex("device_code=[0-9a-f]{64}"))) << request.body;
        }
        EXPECT_EQ(requests[1].body, requests.back().body);

        expectLaterRunTrades(*bench.server, tokenFile, saved.substr(0, saved.size() - 1));
    }
}

struct FailureCase {
    std::string name;
    std::string message;  // after "MCP login failed: "
    bool prompted = true;  // the failure comes while polling
    std::function<void(CanvasDevServer&)> arrange = [](CanvasDevServer&) {};
    std::function<void(CanvasDevServer&, const Prompt&)> whenPrompted = [](CanvasDevServer&, const Prompt&) {};
    DeviceLoginOptions deviceLogin{.expiresIn = 60s, .interval = 1s};
    std::optional<std::size_t> polls{};
};

Fault answer(int status, const std::string& body) { return Fault::withStatus(status, body, "application/json"); }

std::vector<FailureCase> failureCases() {
    const std::string html = "<html>not found</html>";
    const auto onStart = [](Fault fault) { return [fault](CanvasDevServer& s) { s.injectFault(Route::DeviceStart, fault); }; };
    const auto onPoll = [](Fault fault) { return [fault](CanvasDevServer& s) { s.injectFault(Route::DeviceToken, fault); }; };
    return {
        {.name = "start refused", .message = "Could not start device login (HTTP 500).", .prompted = false,
         .arrange = onStart(Fault::withStatus(500))},
        {.name = "start without user code", .message = "Could not start device login (HTTP 200).", .prompted = false,
         .arrange = onStart(answer(200, R"({"ok":true,"device_code":"d","verify_url":"http://x/"})"))},
        {.name = "start ok not true", .message = "Could not start device login (HTTP 200).", .prompted = false,
         .arrange = onStart(answer(200, R"({"ok":"true","device_code":"d","user_code":"u","verify_url":"http://x/"})"))},
        {.name = "start 404 not JSON", .message = decoderError(html), .prompted = false,
         .arrange = onStart(Fault::withStatus(404, html, "text/html"))},
        {.name = "start JSON array", .message = "Invalid login response", .prompted = false,
         .arrange = onStart(answer(200, R"([{"ok":true}])"))},
        {.name = "refused by the user", .message = "Device login was not approved or has expired (HTTP 403).",
         .whenPrompted = [](CanvasDevServer& s, const Prompt& p) { EXPECT_TRUE(s.denyDevice(p.userCode)); }},
        {.name = "202 another status", .message = "Device login was not approved or has expired (HTTP 202).",
         .arrange = onPoll(answer(202, R"({"status":"slow_down"})"))},
        {.name = "200 ok false", .message = "Device login was not approved or has expired (HTTP 200).",
         .arrange = onPoll(answer(200, R"({"ok":false,"token":"t"})"))},
        {.name = "200 empty token", .message = "Device login was not approved or has expired (HTTP 200).",
         .arrange = onPoll(answer(200, R"({"ok":true,"token":""})"))},
        {.name = "poll not JSON", .message = decoderError("this is not JSON"), .arrange = onPoll(Fault::notJson())},
        {.name = "poll JSON text", .message = "Invalid login response", .arrange = onPoll(answer(202, R"("pending")"))},
        // The one poll comes at once; the next would be due at the deadline.
        {.name = "expired", .message = "Device login expired. Run --login again.", .deviceLogin = {.expiresIn = 1s, .interval = 1s},
         .polls = 1},
    };
}

// Runs a login that is to fail, with an old token file in place; checks the
// exit status, that nothing in the folder changed, and the first line; and
// yields the failure line.
std::string failedLogin(LoginBench& bench, bool prompted,
                        const std::function<void(CanvasDevServer&, const Prompt&)>& whenPrompted = {}) {
    writeFile(bench.work / "mcp.token", "old-token\n");
    const auto before = snapshot(bench.work);
    LoginRun login = bench.startLogin({});
    if (prompted) {
        const Prompt prompt = awaitPrompt(*login.process);
        if (whenPrompted) whenPrompted(*bench.server, prompt);
    }
    EXPECT_EQ(login.process->wait(), 2);
    EXPECT_EQ(snapshot(bench.work), before);
    const auto lines = linesOf(login.process->errorText());
    EXPECT_EQ(lines.size(), prompted ? 2u : 1u) << login.process->errorText();
    if (prompted && !lines.empty()) {
        EXPECT_TRUE(lines[0].starts_with("Open ")) << lines[0];
    }
    return lines.empty() ? "" : lines.back();
}

TEST(Login, FailuresNameTheCauseAndLeaveTheTokenFileAlone) {
    for (const FailureCase& c : failureCases()) {
        SCOPED_TRACE(c.name);
        LoginBench bench(serverOptions(c.deviceLogin));
        c.arrange(*bench.server);
        EXPECT_EQ(failedLogin(bench, c.prompted, c.whenPrompted), "MCP login failed: " + c.message);
        if (c.polls) {
            EXPECT_EQ(bench.polls(), *c.polls);
        }
    }
}

TEST(Login, AServerThatDropsTheConnectionEndsTheLogin) {
    LoginBench bench(serverOptions({.expiresIn = 60s, .interval = 1s}));
    bench.server->injectFault(Route::DeviceToken, Fault::dropped());
    const std::string line = failedLogin(bench, true);
    EXPECT_TRUE(line.starts_with("MCP login failed: ")) << line;
    EXPECT_NE(line.find("127.0.0.1:" + std::to_string(bench.server->port())), std::string::npos) << line;
}

struct LocationCase {
    std::string name;
    std::string tokenFile;  // as given, relative to the working folder
    std::function<void(const fs::path& work)> prepare = [](const fs::path&) {};
    std::string failure{};  // the start of the failure line; empty when the login succeeds
};

// The server approves at once, so every login gets as far as saving.
TEST(Login, TheTokenFileIsSavedWholeOrNotAtAll) {
    const std::vector<LocationCase> cases = {
        {.name = "missing folders are created", .tokenFile = "nested/missing/app.token"},
        {.name = "an absolute path", .tokenFile = "(absolute)"},
        // Root ignores permission bits, so a folder that cannot be created
        // stands for one that cannot be written: the parent is a file.
        {.name = "the folder is a file", .tokenFile = "blocker/app.token",
         .prepare = [](const fs::path& work) { writeFile(work / "blocker", "a file\n"); },
         .failure = "MCP login failed: filesystem error: "},
        // Fails at the rename, after the temporary file was written.
        {.name = "the path names a folder", .tokenFile = "taken",
         .prepare = [](const fs::path& work) {
             fs::create_directory(work / "taken");
             writeFile(work / "taken" / "keep.txt", "keep\n");
         },
         .failure = "MCP login failed: filesystem error: cannot replace the token file: Is a directory"},
    };
    for (const LocationCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoginBench bench(serverOptions({.autoApprove = true}, "app-token"));
        c.prepare(bench.work);
        const auto before = snapshot(bench.work);
        const fs::path absolute = bench.work / "tokens" / "mcp.token";
        const std::string given = c.tokenFile == "(absolute)" ? absolute.string() : c.tokenFile;
        LoginRun login = bench.startLogin({"--app-token-file", given});
        const int status = login.process->wait().value_or(-1);
        const auto lines = linesOf(login.process->errorText());
        ASSERT_EQ(lines.size(), 2u) << login.process->errorText();

        if (!c.failure.empty()) {
            EXPECT_EQ(status, 2);
            EXPECT_TRUE(lines[1].starts_with(c.failure)) << lines[1];
            EXPECT_EQ(snapshot(bench.work), before);
            continue;
        }
        const fs::path saved = fs::absolute(bench.work / given);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(lines[1], "MCP login saved to " + saved.string());
        EXPECT_EQ(fileText(saved), "app-token\n");
        EXPECT_EQ(modeOf(saved), 0600u);
        auto expected = before;
        for (fs::path part = fs::relative(saved, bench.work); !part.empty(); part = part.parent_path())
            expected[part.string()] = part == fs::relative(saved, bench.work) ? "app-token\n" : "(folder)";
        EXPECT_EQ(snapshot(bench.work), expected);
    }
}

// The temporary file's name holds the process id: one already there belongs
// to someone else and is neither reused nor removed.
TEST(Login, AnExistingTemporaryFileMakesTheLoginFailUntouched) {
    LoginBench bench(serverOptions({.expiresIn = 60s, .interval = 1s}, "app-token"));
    LoginRun login = bench.startLogin({});
    const Prompt prompt = awaitPrompt(*login.process);
    ASSERT_FALSE(login.pid.empty());
    const fs::path temporary = bench.work / ("mcp.token.tmp-" + login.pid);
    writeFile(temporary, "someone else's\n");
    ASSERT_TRUE(bench.server->approveDevice(prompt.userCode));

    EXPECT_EQ(login.process->wait(), 2);
    const auto lines = linesOf(login.process->errorText());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "MCP login failed: filesystem error: cannot create the temporary token file: File exists [" +
                            temporary.string() + "]");
    EXPECT_EQ(snapshot(bench.work), (std::map<std::string, std::string>{{temporary.filename().string(), "someone else's\n"}}));
}

}  // namespace
