/*
 * Starts ctags as a child process, collects its standard output through a pipe and turns the JSON
 * lines into objects. runCtags() ties the steps together: CtagsProcess spawns the child and owns
 * the read end, readAll() drains it until end of file, the deadline or the size limit, and
 * finish() then checks the exit status. An exception from readAll() unwinds through the
 * CtagsProcess destructor, which kills and reaps the child.
 */
#include "canvas_dev/ctags_run.hpp"

#include "quorvel_core/json/json_read.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quorvel::canvas_dev {
namespace {

namespace bj = boost::json;
using Clock = std::chrono::steady_clock;

// Option files (~/.ctags.d, ./.ctags.d) could make ctags do anything, so
// none are read; the kinds and fields are the ones the outline is built from.
const std::array<const char*, 11> kFixedOptions = {
    "--options=NONE",
    "--output-format=json",
    "--sort=no",
    "-o",
    "-",
    "--fields=+nzZpiaeSE",
    "--fields-C=+{properties}",
    "--fields-C++=+{properties}",
    "--fields-Python=+{decorators}",
    "--kinds-C=+px",
    "--kinds-C++=+px",
};

// Owns one descriptor and closes it on destruction; -1 means none is held. It cannot be copied,
// since two owners would close the same number twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { reset(); }
    int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// The started ctags; killed and reaped unless finish() reaped it first.
class CtagsProcess {
public:
    CtagsProcess(const std::vector<std::filesystem::path>& files, const std::string& program) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) throw CtagsUnavailable(std::string("cannot make a pipe for ctags: ") + std::strerror(errno));
        output_.reset(fds[0]);
        // Closes the parent's write end when the constructor ends. If it stayed open, readAll()
        // would not see end of file even after ctags exits.
        FileDescriptor writeEnd(fds[1]);
        std::vector<std::string> args = argumentsFor(files, program);
        std::vector<char*> argv;
        // argv points into the strings of args, so args must stay alive and unchanged until
        // spawn() returns.
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        const int failed = spawn(program, argv, writeEnd.get());
        if (failed) throw CtagsUnavailable("cannot run " + program + ": " + std::strerror(failed));
    }
    CtagsProcess(const CtagsProcess&) = delete;
    CtagsProcess& operator=(const CtagsProcess&) = delete;
    ~CtagsProcess() {
        // After finish() pid_ is -1, and kill() with -1 would signal every process this one is
        // permitted to signal.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }

    int output() const { return output_.get(); }

    // Waits for the exit; throws unless ctags exited with status 0.
    void finish() {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        // Cleared before the checks below can throw: the child is reaped, and its number may come
        // to belong to another process, which the destructor would then kill.
        pid_ = -1;
        if (WIFSIGNALED(status)) throw CtagsFailed("ctags ended with signal " + std::to_string(WTERMSIG(status)));
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            throw CtagsFailed("ctags failed with exit status " + std::to_string(WEXITSTATUS(status)));
    }

private:
    static std::vector<std::string> argumentsFor(const std::vector<std::filesystem::path>& files, const std::string& program) {
        std::vector<std::string> args{program};
        args.insert(args.end(), kFixedOptions.begin(), kFixedOptions.end());
        for (const auto& file : files) args.push_back(file.string());
        return args;
    }

    // Standard output to the pipe, nothing else open, default signals.
    int spawn(const std::string& program, const std::vector<char*>& argv, int writeEnd) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, writeEnd, STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        // File actions run in the order they were added. The pipe is on standard output by now, so
        // closing everything from descriptor 3 up drops the original write end without cutting off
        // the output.
        posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigemptyset(&none);
        sigset_t all;
        sigfillset(&all);
        // A child otherwise inherits the caller's blocked and ignored signals; the empty mask and
        // this full set of defaults undo both.
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        const int failed = ::posix_spawnp(&pid_, program.c_str(), &actions, &attributes, argv.data(), environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        if (failed) pid_ = -1;
        return failed;
    }

    FileDescriptor output_;
    pid_t pid_ = -1;
};

// Everything ctags writes, within the limits.
std::string readAll(int fd, const CtagsOptions& options, CtagsDeadline deadline) {
    std::string text;
    std::array<char, 65536> buffer;
    for (;;) {
        // Worked out afresh on each pass, so interrupted polls or a slow trickle of output cannot
        // extend the deadline. The cast rounds down: 0.9 ms left counts as 0 and throws.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) throw CtagsUnavailable("ctags took longer than " + std::to_string(options.timeout.count()) + " ms");
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(left));
        if (polled < 0 && errno == EINTR) continue;
        if (polled < 0) throw CtagsFailed(std::string("cannot read ctags output: ") + std::strerror(errno));
        if (polled == 0) continue;
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw CtagsFailed(std::string("cannot read ctags output: ") + std::strerror(errno));
        if (got == 0) return text;
        text.append(buffer.data(), static_cast<std::size_t>(got));
        // Tested after each read, so text passes the limit by at most one buffer, 65536 bytes,
        // before this throws. Output of exactly the limit is accepted.
        if (text.size() > options.maxOutputBytes)
            throw CtagsFailed("ctags wrote more than " + std::to_string(options.maxOutputBytes) + " bytes");
    }
}

}  // namespace

std::vector<bj::object> ctagsTagsIn(std::string_view text) {
    std::vector<bj::object> tags;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // With two lines "a" and "b" and no final newline, the first pass finds end at 1 and
        // leaves "b". The second finds npos, takes the whole rest as the line and empties text,
        // which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        bj::value tag;
        if (!json::tryParseJson(line, tag) || !tag.is_object()) continue;
        const auto* type = tag.as_object().if_contains("_type");
        if (type && type->is_string() && type->get_string() == "tag") tags.push_back(std::move(tag.as_object()));
    }
    return tags;
}

std::vector<bj::object> runCtags(const std::vector<std::filesystem::path>& files, const CtagsOptions& options,
                                 CtagsDeadline deadline) {
    if (files.empty()) return {};
    CtagsProcess ctags(files, options.program);
    const std::string text = readAll(ctags.output(), options, deadline);
    // Comes after the output is drained: a child blocked on a full pipe would not exit, and
    // waitpid() would go on waiting for it.
    ctags.finish();
    return ctagsTagsIn(text);
}

}  // namespace quorvel::canvas_dev
