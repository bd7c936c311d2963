#include "child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace quorvel::test_support {
namespace {

using Clock = std::chrono::steady_clock;

// How long a child may take to end by itself once its standard input is
// closed; one that takes longer (busy with a stalled server) is killed.
constexpr auto kExitGrace = std::chrono::seconds(3);

// The status with which every program of a sanitized build ends after a
// sanitizer report, leaks at exit included (cmake/sanitizer_defaults.cpp).
constexpr int kSanitizerReportStatus = 86;

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& environment) {
    int inPipe[2], outPipe[2], errPipe[2];
    if (::pipe2(inPipe, O_CLOEXEC) || ::pipe2(outPipe, O_CLOEXEC) || ::pipe2(errPipe, O_CLOEXEC))
        throw std::runtime_error("pipe failed");
    std::vector<std::string> envText;
    for (const auto& [name, value] : environment) envText.push_back(name + "=" + value);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& entry : envText) envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(inPipe[0], 0);
        ::dup2(outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        // Sockets of a canvas server running in the test process are not
        // marked close-on-exec; a child holding its listener would keep a
        // stopped server's port open and answering nothing.
        ::close_range(3, ~0U, 0);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(inPipe[0]);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    in_ = inPipe[1];
    out_ = outPipe[0];
    err_ = errPipe[0];
    ::signal(SIGPIPE, SIG_IGN);
}

// The end of input lets the child exit normally, so that a sanitized build
// can check it for leaks on the way out.
ChildProcess::~ChildProcess() {
    closeFd(in_);
    if (!status_ && pid_ > 0 && !wait(kExitGrace)) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    closeFd(out_);
    closeFd(err_);
}

void ChildProcess::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const auto n = ::write(in_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error("child's standard input is closed");
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void ChildProcess::closeStdin() { closeFd(in_); }
void ChildProcess::closeStdout() { closeFd(out_); }

void ChildProcess::pump(std::chrono::milliseconds timeout) {
    pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    if (::poll(fds, 2, static_cast<int>(timeout.count())) <= 0) return;
    char chunk[65536];
    for (auto& fd : fds) {
        if (fd.fd < 0 || !(fd.revents & (POLLIN | POLLHUP))) continue;
        const auto n = ::read(fd.fd, chunk, sizeof chunk);
        std::string& buffer = fd.fd == out_ ? outBuffer_ : errBuffer_;
        if (n > 0) buffer.append(chunk, static_cast<std::size_t>(n));
        if (n == 0) closeFd(fd.fd == out_ ? out_ : err_);
    }
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const auto end = outBuffer_.find('\n');
        if (end != std::string::npos) {
            std::string line = outBuffer_.substr(0, end);
            outBuffer_.erase(0, end + 1);
            return line;
        }
        if (out_ < 0) return std::nullopt;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        const bool lastChance = left.count() <= 0;
        pump(lastChance ? std::chrono::milliseconds(0) : left);
        if (lastChance && outBuffer_.find('\n') == std::string::npos) return std::nullopt;
    }
}

std::string ChildProcess::errorText(std::chrono::milliseconds settle) {
    const auto deadline = Clock::now() + settle;
    while (err_ >= 0 && Clock::now() < deadline)
        pump(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
    return errBuffer_;
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout) {
    if (status_) return status_;
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        int raw = 0;
        if (::waitpid(pid_, &raw, WNOHANG) == pid_) {
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            errorText(std::chrono::milliseconds(20));
            if (status_ == kSanitizerReportStatus) ADD_FAILURE() << "sanitizer report from the child:\n" << errBuffer_;
            return status_;
        }
        pump(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

std::map<std::string, std::string> minimalEnvironment(const std::map<std::string, std::string>& extra) {
    std::map<std::string, std::string> environment;
    for (const char* name : {"PATH", "HOME"}) {
        if (const char* value = std::getenv(name)) environment[name] = value;
    }
    for (const auto& [name, value] : extra) environment[name] = value;
    return environment;
}

}  // namespace quorvel::test_support
