/*
 * Runs the built program as a child process, learns its port from the first line it prints, talks
 * to it over HTTP and checks how it exits. RunningProgram owns the child and the reading end of
 * its output pipe. Tests read that first line before they send a request, because "--port 0"
 * leaves the choice of port to the system. They call finish before readRest, since the output ends
 * only once the child has closed its side.
 */
#include "canvas_client.hpp"

#include <gtest/gtest.h>

#include <boost/json/array.hpp>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the child
// inherits the test's environment.
extern char** environ;

namespace quorvel::canvas_dev::testing {
namespace {

const std::string kProgram = std::string(QUORVEL_BIN_DIR) + "/quorvel_canvas_dev";

// The program running with its standard output on a pipe.
class RunningProgram {
public:
    // quietErrors: standard error goes to /dev/null instead of the test's.
    explicit RunningProgram(std::vector<std::string> args, bool quietErrors = false) {
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // These actions run in the child: the writing end becomes its standard output, and it
        // gives up the reading end, which belongs to the test.
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        if (quietErrors) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        args.insert(args.begin(), kProgram);
        // argv holds pointers into the strings of args, so args must not change from here until
        // the spawn. The program's own path comes first, as argv[0], and a null pointer ends the
        // list.
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        // The result is zero or an error number. Whatever it is, the parent closes its own writing
        // end next; if that stayed open, reads would never reach the end of the output after the
        // child exits.
        const int failed = posix_spawn(&pid_, kProgram.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (failed) throw std::runtime_error("cannot start " + kProgram);
        output_ = ::fdopen(fds[0], "r");
    }
    // A copy would kill and reap the same child and close the same stream a second time.
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;
    // A failed ASSERT leaves a test before finish, so the child may still be running here. It is
    // killed and then waited for, so that no zombie stays behind.
    ~RunningProgram() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (output_) ::fclose(output_);
    }

    // The next line of standard output, without its line feed; empty at the end.
    std::string readLine() {
        // Blocks until a line feed or the end arrives, which also makes a test wait until the
        // server has announced itself. c is an int so that EOF stays distinct from every byte
        // value.
        std::string line;
        for (int c = std::fgetc(output_); c != EOF && c != '\n'; c = std::fgetc(output_)) line += static_cast<char>(c);
        return line;
    }

    // Blocks until the writing side is closed, so a server must be told to stop first.
    std::string readRest() {
        std::string rest;
        for (int c = std::fgetc(output_); c != EOF; c = std::fgetc(output_)) rest += static_cast<char>(c);
        return rest;
    }

    // Sends the signal (if any) and yields the exit status, or -1 for a
    // program that did not exit normally.
    int finish(int signal = 0) {
        // With 0 nothing is sent and the call just waits for the program to end by itself, as it
        // must on bad arguments.
        if (signal) ::kill(pid_, signal);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // Once reaped, the process id may be given to another process, so the destructor must no
        // longer signal it.
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    std::FILE* output_ = nullptr;
};

TEST(CommandLine, ServesTheSampleUntilTerminatedAndNeverPrintsTokens) {
    TempFolder root;
    const std::string data = (root.path() / "new" / "data").string();
    RunningProgram program({"--data", data, "--port", "0", "--sample", "--app-token", "app-tok", "--token", "ws-tok"});

    const std::string line = program.readLine();
    const std::string prefix = "quorvel canvas dev: listening on http://127.0.0.1:";
    // rfind with position 0 can match only at the start, so this tests for a prefix. It is an
    // ASSERT because the port is cut out right behind it.
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    const auto port = static_cast<std::uint16_t>(std::stoi(line.substr(prefix.size())));

    const Reply list = send(port, Call{"GET", "/workspaces?details=1", std::nullopt, "Bearer ws-tok"});
    ASSERT_EQ(list.status, 200) << list.body;
    EXPECT_EQ(list.json().at(0).at("name"), boost::json::value("demo"));
    const Reply demo = send(port, Call{"GET", "/workspaces/demo", std::nullopt, "Bearer ws-tok"});
    EXPECT_TRUE(demo.json().at("tree").is_array());
    EXPECT_EQ(send(port, Call{"GET", "/workspaces/demo"}).status, 401);

    EXPECT_EQ(program.finish(SIGTERM), 0);
    const std::string rest = program.readRest();
    // Both tokens end in "tok", so one search covers them.
    EXPECT_EQ((line + rest).find("tok"), std::string::npos);
}

TEST(CommandLine, AutoApprovePrintsEachApprovalUrlButNoToken) {
    TempFolder root;
    RunningProgram program({"--data", root.path().string(), "--port", "0", "--auto-approve", "--app-token", "app-tok"});
    const std::string line = program.readLine();
    const auto port = static_cast<std::uint16_t>(std::stoi(line.substr(line.rfind(':') + 1)));

    const Reply started = send(port, Call{"POST", "/app/device", "device_name=QUORVEL+MCP"});
    ASSERT_EQ(started.status, 200) << started.body;
    const boost::json::object login = started.json().as_object();
    const std::string verifyUrl(login.at("verify_url").as_string());
    // The whole line is compared here, so the search for "tok" at the end needs to cover only the
    // output before and after it.
    EXPECT_EQ(program.readLine(), "quorvel canvas dev: device login approved at once: " + verifyUrl);
    const Reply approved = send(port, Call{"POST", "/app/token", "device_code=" + std::string(login.at("device_code").as_string())});
    EXPECT_EQ(approved.status, 200);
    EXPECT_EQ(approved.json().at("token"), boost::json::value("app-tok"));

    EXPECT_EQ(program.finish(SIGTERM), 0);
    EXPECT_EQ((line + program.readRest()).find("tok"), std::string::npos);
}

TEST(CommandLine, MountedTreesAreOutlinedByTheAgentLocal) {
    TempFolder root;
    std::filesystem::create_directories(root.path() / "tree" / "lib");
    std::ofstream(root.path() / "tree" / "lib" / "a.py") << "class A:\n    pass\n";
    std::ofstream(root.path() / "tree" / "b.py") << "from .lib import a\n";
    RunningProgram program({"--data", (root.path() / "data").string(), "--port", "0", "--mount", "one=" + (root.path() / "tree").string(),
                            "--mount", "two=" + (root.path() / "tree" / "lib").string()});
    const std::string line = program.readLine();
    const auto port = static_cast<std::uint16_t>(std::stoi(line.substr(line.rfind(':') + 1)));

    // The files come sorted with b.py ahead of lib/a.py, hence the indexes 0 and 1 below. The
    // request says lang=dart, yet the Python files are outlined.
    const Reply one = send(port, Call{"GET", "/workspaces/w/agent/local/outline?mount=one&path=&lang=dart"});
    ASSERT_EQ(one.status, 200) << one.body;
    EXPECT_EQ(one.json().at("files").at(0).at("path"), boost::json::value("b.py"));
    EXPECT_EQ(one.json().at("files").at(0).at("imports"), boost::json::value(boost::json::array{"lib/a.py"}));
    EXPECT_EQ(one.json().at("files").at(1).at("classes").at(0).at("name"), boost::json::value("A"));
    // Mount two is the lib folder itself, so the same file is now called a.py: paths count from
    // the mount, not from the tree around it.
    const Reply two = send(port, Call{"GET", "/workspaces/w/agent/local/outline?mount=two&path=a.py&lang=dart"});
    EXPECT_EQ(two.json().at("files").at(0).at("path"), boost::json::value("a.py"));
    EXPECT_EQ(program.finish(SIGTERM), 0);
}

TEST(CommandLine, BadArgumentsEndWithStatus2) {
    TempFolder root;
    const std::string data = root.path().string();
    // The first entry spells out its type because the list's element type is deduced from it. The
    // port 70000 is a number but exceeds 65535, the largest port, while x1 is no number at all. Of
    // the two bad mounts, one names a folder that does not exist and the other lacks the "=".
    for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                                 {"--port", "1"},
                                                 {"--data", data, "--port", "70000"},
                                                 {"--data", data, "--port", "x1"},
                                                 {"--data", data, "--bogus"},
                                                 {"--data", data, "--mount", "src=" + data + "/none"},
                                                 {"--data", data, "--mount", "src"},
                                                 {"--data"}}) {
        RunningProgram program(args, true);
        // back() must not be called on an empty vector, so the case without arguments gets a label
        // of its own.
        EXPECT_EQ(program.finish(), 2) << (args.empty() ? "(none)" : args.back());
        EXPECT_EQ(program.readRest(), "");
    }
}

}  // namespace
}  // namespace quorvel::canvas_dev::testing
