#include "quorvel_mcp/stdio/stdout_writer.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace quorvel::mcp {

namespace asio = boost::asio;

namespace {

enum class Written { whole, blocked, failed };

constexpr int kPipeSize = 1 << 20;

// The pieces of `line` after its first `skip` bytes.
std::size_t piecesAfter(const OutputLine& line, std::size_t skip, std::array<iovec, 3>& pieces) {
    std::size_t count = 0;
    for (const std::string* piece : {&line.head, &line.body, &line.tail}) {
        if (skip >= piece->size()) {
            skip -= piece->size();
            continue;
        }
        pieces[count++] = iovec{const_cast<char*>(piece->data()) + skip, piece->size() - skip};
        skip = 0;
    }
    return count;
}

}  // namespace

struct StdoutWriter::Sink {
    explicit Sink(asio::any_io_executor executor) : descriptor(executor), drained(executor) {
        boost::system::error_code ec;
        descriptor.assign(::dup(STDOUT_FILENO), ec);
        // Regular files cannot be watched for readiness; they never block
        // either, so plain blocking writes serve them.
        if (!ec) descriptor.non_blocking(true, ec);
        asynchronous = !ec;
        if (!asynchronous && descriptor.is_open()) ::close(descriptor.release());
        // A large answer crosses a pipe in as many pieces, and as many waits
        // for the reader, as the pipe's size divides it into: ask for more
        // room than the 64 KiB pipes start with (as much as the system lets
        // anyone have; refused is fine).
        if (asynchronous) ::fcntl(fd(), F_SETPIPE_SZ, kPipeSize);
    }

    int fd() { return asynchronous ? descriptor.native_handle() : STDOUT_FILENO; }

    // Writes what it can of `line` after `written` bytes, counting on.
    Written write(const OutputLine& line, std::size_t& written) {
        std::array<iovec, 3> pieces;
        while (written < line.size()) {
            const std::size_t count = piecesAfter(line, written, pieces);
            const auto n = ::writev(fd(), pieces.data(), static_cast<int>(count));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Written::blocked;
            if (n <= 0) return Written::failed;
            written += static_cast<std::size_t>(n);
        }
        return Written::whole;
    }

    asio::posix::stream_descriptor descriptor;
    asio::steady_timer drained;
    bool asynchronous = false;
};

StdoutWriter::StdoutWriter(asio::any_io_executor executor, std::function<void()> onClosed)
    : sink_(std::make_unique<Sink>(executor)), onClosed_(std::move(onClosed)) {}

StdoutWriter::~StdoutWriter() = default;

void StdoutWriter::post(OutputLine line) {
    if (closed_) return;
    queue_.push_back(std::move(line));
    if (draining_) return;
    writeQueued();
    if (queue_.empty() || closed_) return;
    draining_ = true;
    asio::co_spawn(sink_->descriptor.get_executor(), drain(), asio::detached);
}

asio::awaitable<void> StdoutWriter::write(OutputLine line) {
    post(std::move(line));
    while (draining_) {
        sink_->drained.expires_at(asio::steady_timer::time_point::max());
        boost::system::error_code ec;
        co_await sink_->drained.async_wait(asio::redirect_error(asio::use_awaitable, ec));
    }
}

void StdoutWriter::writeQueued() {
    while (!queue_.empty() && !closed_) {
        const Written written = sink_->write(queue_.front(), writtenOfFirst_);
        if (written == Written::blocked) return;
        if (written == Written::failed) return close();
        queue_.pop_front();
        writtenOfFirst_ = 0;
    }
}

asio::awaitable<void> StdoutWriter::drain() {
    while (!queue_.empty() && !closed_) {
        boost::system::error_code ec;
        co_await sink_->descriptor.async_wait(asio::posix::descriptor_base::wait_write,
                                              asio::redirect_error(asio::use_awaitable, ec));
        if (ec) close();
        writeQueued();
    }
    draining_ = false;
    sink_->drained.cancel();
}

void StdoutWriter::close() {
    closed_ = true;
    queue_.clear();
    writtenOfFirst_ = 0;
    if (onClosed_) onClosed_();
}

}  // namespace quorvel::mcp
