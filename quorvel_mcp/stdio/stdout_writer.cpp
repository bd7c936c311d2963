#include "quorvel_mcp/stdio/stdout_writer.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

#include <unistd.h>

#include <cerrno>

namespace quorvel::mcp {

namespace asio = boost::asio;

struct StdoutWriter::Sink {
    explicit Sink(asio::any_io_executor executor) : descriptor(executor), drained(executor) {
        boost::system::error_code ec;
        descriptor.assign(::dup(STDOUT_FILENO), ec);
        // Regular files cannot be watched for readiness; they never block
        // either, so plain writes serve them.
        asynchronous = !ec;
        if (!asynchronous) descriptor.release();
    }

    asio::awaitable<bool> write(const std::string& line) {
        if (asynchronous) {
            boost::system::error_code ec;
            co_await asio::async_write(descriptor, asio::buffer(line), asio::redirect_error(asio::use_awaitable, ec));
            co_return !ec;
        }
        co_return writeBlocking(line);
    }

    static bool writeBlocking(const std::string& line) {
        std::size_t done = 0;
        while (done < line.size()) {
            const auto n = ::write(STDOUT_FILENO, line.data() + done, line.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    asio::posix::stream_descriptor descriptor;
    asio::steady_timer drained;
    bool asynchronous = false;
};

StdoutWriter::StdoutWriter(asio::any_io_executor executor, std::function<void()> onClosed)
    : sink_(std::make_unique<Sink>(executor)), onClosed_(std::move(onClosed)) {}

StdoutWriter::~StdoutWriter() = default;

void StdoutWriter::post(std::string line) {
    if (closed_) return;
    queue_.push_back(std::move(line));
    if (writing_) return;
    writing_ = true;
    asio::co_spawn(sink_->descriptor.get_executor(), drain(), asio::detached);
}

asio::awaitable<void> StdoutWriter::write(std::string line) {
    post(std::move(line));
    while (writing_) {
        sink_->drained.expires_at(asio::steady_timer::time_point::max());
        boost::system::error_code ec;
        co_await sink_->drained.async_wait(asio::redirect_error(asio::use_awaitable, ec));
    }
}

asio::awaitable<void> StdoutWriter::drain() {
    while (!queue_.empty() && !closed_) {
        const std::string line = std::move(queue_.front());
        queue_.pop_front();
        const bool written = co_await sink_->write(line);
        if (written) continue;
        closed_ = true;
        queue_.clear();
        if (onClosed_) onClosed_();
    }
    writing_ = false;
    sink_->drained.cancel();
}

}  // namespace quorvel::mcp
