/*
 * Writes finished output in full or throws. For a file the order is create, write, close, rename:
 * the target is not touched until the data is written and closed, and a failure after creation
 * removes the temporary file.
 */
#include "quorvel_mcp/render/output_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quorvel::mcp::render {
namespace {

bool writeAll(int fd, std::string_view content) {
    // One write may take only part of the data, say 4,096 of 10,000 bytes into a pipe, so the rest
    // is offered again.
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

[[noreturn]] void fail(const std::string& what, int reason) {
    throw OutputError(what + ": " + std::strerror(reason));
}

[[noreturn]] void discardAndFail(const std::string& temporary, const std::string& path, int reason) {
    ::unlink(temporary.c_str());
    fail(path, reason);
}

}  // namespace

void writeOutput(const std::optional<std::string>& path, std::string_view content) {
    if (!path) {
        if (!writeAll(STDOUT_FILENO, content)) fail("standard output", errno);
        return;
    }
    const std::string temporary = *path + ".tmp-" + std::to_string(::getpid());
    // O_EXCL refuses a name that already exists, so a file already there is not overwritten.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) fail(*path, errno);
    const bool written = writeAll(fd, content);
    // Saved at once, because close may change errno.
    const int writeError = errno;
    if (!written) {
        ::close(fd);
        discardAndFail(temporary, *path, writeError);
    }
    if (::close(fd) != 0) discardAndFail(temporary, *path, errno);
    if (::rename(temporary.c_str(), path->c_str()) != 0) discardAndFail(temporary, *path, errno);
}

}  // namespace quorvel::mcp::render
