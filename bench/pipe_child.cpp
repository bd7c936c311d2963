/*
 * Starts a child process on two pipes and exchanges newline-terminated text with it. The
 * constructor forks and execs, write and readLine use the parent's pipe ends, and finish closes
 * the input and reaps the child. A positive pid_ marks a child not yet reaped, so the destructor
 * calls finish only when the caller has not.
 */
#include "pipe_child.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace quorvel::bench {
namespace {

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

[[noreturn]] void execChild(const std::vector<std::string>& command, int in, int out, const std::string& stderrPath) {
    const int err = ::open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // dup2 clears close-on-exec on the copies, so just descriptors 0, 1 and 2 carry over. A
    // failure here or in exec reaches the parent as exit status 126 or 127, not as a constructor
    // exception.
    if (::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || err < 0 || ::dup2(err, 2) < 0) ::_exit(126);
    std::vector<char*> argv;
    for (const auto& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

}  // namespace

PipeChild::PipeChild(const std::vector<std::string>& command, const std::string& stderrPath) {
    if (command.empty()) throw std::invalid_argument("no command to start");
    int inPipe[2], outPipe[2];
    // Without O_CLOEXEC the child would keep its own copy of inPipe[1] and never see its input
    // end.
    if (::pipe2(inPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (::pipe2(outPipe, O_CLOEXEC) != 0) {
        ::close(inPipe[0]);
        ::close(inPipe[1]);
        throw std::runtime_error("pipe failed");
    }
    pid_ = ::fork();
    if (pid_ == 0) execChild(command, inPipe[0], outPipe[1], stderrPath);
    ::close(inPipe[0]);
    ::close(outPipe[1]);
    in_ = inPipe[1];
    out_ = outPipe[0];
    // A throwing constructor runs no destructor, so both ends are closed by hand.
    if (pid_ < 0) {
        closeFd(in_);
        closeFd(out_);
        throw std::runtime_error("fork failed");
    }
    buffer_.reserve(1 << 16);
}

PipeChild::~PipeChild() {
    if (pid_ > 0) finish();
    closeFd(out_);
}

void PipeChild::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const auto n = ::write(in_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error("the server's standard input is closed");
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

std::string_view PipeChild::readLine() {
    buffer_.erase(0, consumed_);
    consumed_ = 0;
    std::size_t searched = 0;
    while (true) {
        const auto end = buffer_.find('\n', searched);
        if (end != std::string::npos) {
            // With "ab\ncd" buffered, this returns "ab" and sets consumed_ to 3; the next call
            // erases those bytes and keeps "cd".
            consumed_ = end + 1;
            return std::string_view(buffer_).substr(0, end);
        }
        searched = buffer_.size();
        char chunk[1 << 16];
        const auto n = ::read(out_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error("the server closed its standard output");
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

int PipeChild::finish() {
    closeFd(in_);
    int status = 0;
    // 500 tries of 10 ms give the child about five seconds before SIGKILL.
    for (int tries = 0; tries < 500; ++tries) {
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
}

}  // namespace quorvel::bench
