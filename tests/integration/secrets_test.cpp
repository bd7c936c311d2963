// Secrets stay secret through the real binary: no token, application token,
// URL password, device code or secret card value reaches standard error on
// any failure path, and the token file of --login is never readable by
// others, not even for a moment.
#include "canvas_test.hpp"

#include "quorvel_core/json/json_write.hpp"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <poll.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <thread>

using namespace quorvel::test_support;
namespace bj = boost::json;
namespace dev = quorvel::canvas_dev;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::string kAppToken = "APPTOKEN-7f3e9c1d";
const std::string kWorkspaceToken = "WSTOKEN-51a2b3c4";
const std::string kPassword = "PASSWORD-9d8e7f6a";
const std::string kCipher = "CIPHER-0a1b2c3d";
const std::string kNewCipher = "CIPHER-NEW-4e5f6a7b";
const std::string kHookToken = "HOOKTOKEN-8c9d0e1f";
const std::string kLoginToken = "LOGINTOKEN-2a3b4c5d";

const std::vector<std::string> kFixedSecrets{kAppToken, kWorkspaceToken, kPassword, kCipher, kNewCipher, kHookToken, kLoginToken};

// Requests that touch every canvas endpoint and the room, and carry secrets
// of their own (a new cipher, a hook token).
std::vector<std::string> requestLines() {
    const auto call = [](int id, const std::string& tool, const bj::object& arguments) {
        bj::object params{{"name", tool}, {"arguments", arguments}};
        return quorvel::json::toJson(bj::object{{"jsonrpc", "2.0"}, {"id", id}, {"method", "tools/call"}, {"params", params}});
    };
    const auto method = [](int id, const std::string& name, const bj::object& params) {
        return quorvel::json::toJson(bj::object{{"jsonrpc", "2.0"}, {"id", id}, {"method", name}, {"params", params}});
    };
    return {
        call(1, "get_scene", {{"ws", "w"}}),
        call(2, "get_node", {{"ws", "w"}, {"key", "global::vault"}}),
        call(3, "node_text", {{"ws", "w"}, {"key", "global::vault"}, {"field", "cipher"}}),
        call(4, "update_node", {{"ws", "w"}, {"key", "global::vault"}, {"values", bj::object{{"cipher", kNewCipher}}}}),
        call(5, "run_hook", {{"ws", "w"}, {"key", "global::start"}, {"token", kHookToken}}),
        call(6, "list_workspaces", {}),
        method(7, "resources/read", {{"uri", "quorvel://w/bundle"}}),
        method(8, "resources/subscribe", {{"uri", "quorvel://w"}}),
        method(9, "ping", {}),
    };
}

bj::value workspace() {
    bj::object vault{{"namespace", "global"}, {"id", "vault"}, {"type", "typed"}, {"typeId", "secret"},
                     {"values", bj::object{{"cipher", kCipher}, {"login", "admin"}}}};
    bj::object start{{"namespace", "global"}, {"id", "start"}, {"type", "typed"}, {"typeId", "exec-start"},
                     {"values", bj::object{{"hook", "right-hook"}}}};
    return bj::object{{"version", 1}, {"tree", bj::array{vault, start}}, {"edges", bj::array{}}};
}

struct Case {
    std::string name;
    dev::CanvasDevOptions options{};
    std::function<void(dev::CanvasDevServer&)> arrange = [](dev::CanvasDevServer&) {};
    std::vector<std::string> args{};  // "{port}" stands for the server's port
    std::map<std::string, std::string> environment{};
    std::string marker;  // what the failure path writes, so it surely ran
    int status = 0;
};

std::string withPort(std::string text, const std::string& port) {
    for (auto at = text.find("{port}"); at != std::string::npos; at = text.find("{port}")) text.replace(at, 6, port);
    return text;
}

class Secrets : public CanvasTest {
protected:
    // The secrets the canvas server saw or handed out: bearer tokens and
    // device codes.
    std::set<std::string> secretsOfTheServer() const {
        std::set<std::string> secrets;
        const std::regex deviceCode("device_code=([0-9a-f]+)");
        for (const auto& request : server->requests()) {
            if (request.authorization && request.authorization->starts_with("Bearer "))
                secrets.insert(request.authorization->substr(7));
            std::smatch found;
            if (std::regex_search(request.body, found, deviceCode)) secrets.insert(found[1]);
        }
        return secrets;
    }

    // Runs the program once for the case; the standard error it wrote.
    std::string run(const Case& c) {
        startServer(c.options);
        server->putWorkspace("w", workspace());
        const std::string port = std::to_string(server->port());
        c.arrange(*server);
        std::vector<std::string> args;
        for (const auto& arg : c.args) args.push_back(withPort(arg, port));
        std::map<std::string, std::string> environment{{"QUORVEL_URL", server->baseUrl()}};
        for (const auto& [name, value] : c.environment) environment[name] = withPort(value, port);
        ChildProcess child(binaryPath("quorvel_mcp"), args, minimalEnvironment(environment));
        try {
            for (const auto& line : requestLines()) child.write(line + "\n");
        } catch (const std::runtime_error&) {
            // A program that refused to start, or logs in, reads nothing.
        }
        child.closeStdin();
        EXPECT_EQ(child.wait(60s), c.status);
        const std::string errors = child.errorText();
        EXPECT_NE(errors.find(withPort(c.marker, port)), std::string::npos) << errors;
        return errors;
    }

    void expectNoSecretIn(const std::string& errors) {
        std::set<std::string> secrets = secretsOfTheServer();
        secrets.insert(kFixedSecrets.begin(), kFixedSecrets.end());
        for (const auto& secret : secrets) EXPECT_EQ(errors.find(secret), std::string::npos) << secret << " in:\n" << errors;
    }
};

TEST_F(Secrets, ServingNeverWritesASecretToStandardError) {
    const fs::path tokenFile = folder.path() / "app.token";
    std::ofstream(tokenFile) << kAppToken << "\n";
    const std::string passwordUrl = "http://alice:" + kPassword + "@127.0.0.1:{port}";
    const auto refuseAll = [](dev::CanvasDevServer& s) {
        for (auto route : {dev::Route::ReadWorkspace, dev::Route::PatchWorkspace, dev::Route::WriteWorkspace,
                           dev::Route::ListWorkspaces, dev::Route::RunHook})
            s.injectFault(route, dev::Fault::withStatus(401).always());
    };
    // A server that echoes what it was sent in its error pages.
    const auto echoAll = [](dev::CanvasDevServer& s) {
        const std::string echo = "<html>rejected: Bearer " + kWorkspaceToken + " cipher " + kNewCipher + "</html>";
        for (auto route : {dev::Route::ReadWorkspace, dev::Route::PatchWorkspace, dev::Route::ListWorkspaces, dev::Route::RunHook})
            s.injectFault(route, dev::Fault::withStatus(500, echo, "text/html").always());
    };
    const std::vector<Case> cases{
        {.name = "exchange refused",
         .options = {.appToken = "the-real-app-token"},
         .environment = {{"QUORVEL_APP_TOKEN", kAppToken}},
         .marker = "mcp room: не подключилось к ws://127.0.0.1:{port}/ws: Bad state: вход не удался: /auth/ws-token → 401"},
        {.name = "exchange refused, token from a file",
         .options = {.appToken = "the-real-app-token"},
         .environment = {{"QUORVEL_APP_TOKEN_FILE", tokenFile.string()}},
         .marker = "Bad state: вход не удался: /auth/ws-token → 401"},
        {.name = "exchanged tokens refused everywhere",
         .options = {.appToken = kAppToken},
         .arrange = refuseAll,
         .args = {"--app-token", kAppToken},
         .marker = "quorvel mcp: http://127.0.0.1:{port}\n"},
        {.name = "a wrong workspace token, refused by the room",
         .options = {.workspaceToken = "the-real-ws-token"},
         .args = {"--token", kWorkspaceToken},
         .marker = "mcp room: w — unauthorized no valid token"},
        {.name = "error pages that echo the request",
         .arrange = echoAll,
         .args = {"--token", kWorkspaceToken},
         .marker = "quorvel mcp: http://127.0.0.1:{port}\n"},
        {.name = "a password in the URL, server down",
         .arrange = [](dev::CanvasDevServer& s) { s.stop(); },
         .args = {"--url", passwordUrl},
         .marker = "mcp room: не подключилось к ws://alice:***@127.0.0.1:{port}/ws: соединение: Connection refused"},
        {.name = "a password in the URL, room stopped",
         .arrange = [](dev::CanvasDevServer& s) { s.room().stop(); },
         .args = {"--url", passwordUrl},
         .marker = "mcp room: не подключилось к ws://alice:***@127.0.0.1:{port}/ws: "},
        {.name = "a password in a URL of another scheme",
         .args = {"--url", "ftp://alice:" + kPassword + "@127.0.0.1:{port}/"},
         .marker = "quorvel mcp: адрес API должен быть http или https: ftp://alice:***@127.0.0.1:{port}/",
         .status = 2},
        {.name = "a password in a URL without host",
         .args = {"--url", "http://alice:" + kPassword + "@/x"},
         .marker = "quorvel mcp: в адресе API нет хоста",
         .status = 2},
        {.name = "a password in a URL that does not parse",
         .args = {"--url", "http://alice:" + kPassword + "@127.0.0.1:{port}/a b"},
         .marker = "quorvel mcp: адрес API не разобран: ",
         .status = 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectNoSecretIn(run(c));
    }
}

TEST_F(Secrets, LoginNeverWritesASecretToStandardError) {
    const dev::CanvasDevOptions approving{.appToken = kLoginToken, .deviceLogin = {.interval = 1s, .autoApprove = true}};
    const std::string passwordUrl = "http://alice:" + kPassword + "@127.0.0.1:{port}";
    const std::string tokenFile = (folder.path() / "login" / "mcp.token").string();
    std::ofstream(folder.path() / "blocker") << "a file\n";
    const std::vector<Case> cases{
        {.name = "signed in",
         .options = approving,
         .args = {"--login", "--url", passwordUrl, "--app-token-file", tokenFile},
         .marker = "MCP login saved to " + tokenFile + "\n"},
        {.name = "start refused",
         .options = approving,
         .arrange = [](dev::CanvasDevServer& s) { s.injectFault(dev::Route::DeviceStart, dev::Fault::withStatus(500)); },
         .args = {"--login", "--url", passwordUrl, "--app-token-file", tokenFile},
         .marker = "MCP login failed: Could not start device login (HTTP 500).",
         .status = 2},
        {.name = "an approval cut short",
         .options = approving,
         .arrange = [](dev::CanvasDevServer& s) {
             s.injectFault(dev::Route::DeviceToken, dev::Fault::withStatus(200, R"({"ok":true,"token":")" + kLoginToken + "\"", "application/json"));
         },
         .args = {"--login", "--url", passwordUrl, "--app-token-file", tokenFile},
         .marker = "MCP login failed: JSON: ",
         .status = 2},
        {.name = "an approval with an empty token",
         .options = approving,
         .arrange = [](dev::CanvasDevServer& s) {
             s.injectFault(dev::Route::DeviceToken, dev::Fault::withStatus(200, R"({"ok":false,"token":")" + kLoginToken + "\"}", "application/json"));
         },
         .args = {"--login", "--url", passwordUrl, "--app-token-file", tokenFile},
         .marker = "MCP login failed: Device login was not approved or has expired (HTTP 200).",
         .status = 2},
        {.name = "the token cannot be saved",
         .options = approving,
         .args = {"--login", "--url", passwordUrl, "--app-token-file", (folder.path() / "blocker" / "mcp.token").string()},
         .marker = "MCP login failed: filesystem error: ",
         .status = 2},
        {.name = "server down",
         .arrange = [](dev::CanvasDevServer& s) { s.stop(); },
         .args = {"--login", "--url", passwordUrl, "--app-token-file", tokenFile},
         .marker = "MCP login failed: соединение с 127.0.0.1:{port}: ",
         .status = 2},
        {.name = "a URL of another scheme",
         .args = {"--login", "--url", "ftp://alice:" + kPassword + "@127.0.0.1:{port}/", "--app-token-file", tokenFile},
         .marker = "MCP login failed: адрес API должен быть http или https: ftp://alice:***@127.0.0.1:{port}/",
         .status = 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectNoSecretIn(run(c));
    }
}

// Watches a folder, and each folder that appears below it, and looks at the
// mode of every entry as soon as an event names it.
class ModeWatcher {
public:
    struct Seen {
        fs::path path;
        unsigned mode;
    };

    explicit ModeWatcher(const fs::path& root) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ < 0) throw std::runtime_error("inotify_init1 failed");
        watch(root);
        thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
    }
    ~ModeWatcher() {
        stop();
        ::close(fd_);
    }

    // What was seen; call after `stop`.
    const std::vector<Seen>& seen() const { return seen_; }
    void stop() {
        if (!thread_.joinable()) return;
        thread_.request_stop();
        thread_.join();
        drain();
    }

private:
    static constexpr std::uint32_t kEvents = IN_CREATE | IN_ATTRIB | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO;

    // A new folder may have filled before its watch was set: its entries are
    // looked at once as well.
    void watch(const fs::path& folder) {
        const int descriptor = ::inotify_add_watch(fd_, folder.c_str(), kEvents);
        if (descriptor >= 0) folders_[descriptor] = folder;
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(folder, ignored)) look(entry.path());
    }

    void look(const fs::path& path) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) return;
        seen_.push_back({path, info.st_mode & 07777u});
        if (S_ISDIR(info.st_mode) && !watched_.contains(path)) {
            watched_.insert(path);
            watch(path);
        }
    }

    void run(const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            pollfd ready{fd_, POLLIN, 0};
            if (::poll(&ready, 1, 5) > 0) drain();
        }
    }

    void drain() {
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const auto n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) return;
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0 && folders_.contains(event->wd)) look(folders_[event->wd] / event->name);
                at += sizeof(inotify_event) + event->len;
            }
        }
    }

    int fd_;
    std::map<int, fs::path> folders_;
    std::set<fs::path> watched_;
    std::vector<Seen> seen_;
    std::jthread thread_;
};

// The login runs under umask 000, so that any mode the program does not set
// itself shows; a watcher looks at every file and folder as it appears and
// changes, the temporary token file included when it catches it.
TEST_F(Secrets, TheTokenFileIsNeverReadableByOthers) {
    startServer({.appToken = kLoginToken, .deviceLogin = {.autoApprove = true}});
    const fs::path work = folder.path() / "work";
    fs::create_directory(work);
    std::size_t temporarySeen = 0;
    // The temporary file lives for a moment only: several logins give the
    // watcher several chances to catch it.
    for (const std::string nested : {"a", "b/c", "d/e/f", "g", "h/i", "j"}) {
        SCOPED_TRACE(nested);
        const fs::path tokenFile = work / nested / "mcp.token";
        ModeWatcher watcher(work);
        ChildProcess login("/bin/sh",
                           {"-c", R"(umask 000 && exec "$@")", "sh", binaryPath("quorvel_mcp"), "--login", "--url",
                            server->baseUrl(), "--app-token-file", tokenFile.string()},
                           minimalEnvironment());
        ASSERT_EQ(login.wait(), 0) << login.errorText();
        watcher.stop();

        bool sawTokenFile = false;
        for (const auto& seen : watcher.seen()) {
            EXPECT_EQ(seen.mode & 077u, 0u) << seen.path << " had mode " << std::oct << seen.mode;
            sawTokenFile = sawTokenFile || seen.path == tokenFile;
            temporarySeen += seen.path.filename().string().starts_with("mcp.token.tmp-");
        }
        EXPECT_TRUE(sawTokenFile);
        struct stat info {};
        ASSERT_EQ(::stat(tokenFile.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777u, 0600u);
        for (fs::path part = tokenFile.parent_path(); part != work; part = part.parent_path()) {
            ASSERT_EQ(::stat(part.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777u, 0700u) << part;
        }
    }
    RecordProperty("temporary_file_observations", static_cast<int>(temporarySeen));
}

}  // namespace
