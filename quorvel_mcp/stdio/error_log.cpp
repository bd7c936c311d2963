#include "quorvel_mcp/stdio/error_log.hpp"

#include <limits.h>
#include <poll.h>
#include <unistd.h>

#include <string>

namespace quorvel::mcp {

void logLine(std::string_view line) {
    // A write of at most PIPE_BUF bytes to a pipe that polls writable neither
    // blocks nor interleaves with other writers.
    std::string text(line.substr(0, PIPE_BUF - 1));
    text += '\n';
    pollfd target{STDERR_FILENO, POLLOUT, 0};
    if (::poll(&target, 1, 0) != 1 || !(target.revents & POLLOUT)) return;
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, text.data(), text.size());
}

}  // namespace quorvel::mcp
