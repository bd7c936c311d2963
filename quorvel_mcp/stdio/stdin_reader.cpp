#include "quorvel_mcp/stdio/stdin_reader.hpp"

#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace quorvel::mcp {

namespace asio = boost::asio;

constexpr std::size_t kChunkSize = 1 << 16;

struct StdinReader::Source {
    explicit Source(asio::any_io_executor executor) : descriptor(executor), buffer(kChunkSize) {
        boost::system::error_code ec;
        descriptor.assign(::dup(STDIN_FILENO), ec);
        // Regular files and /dev/null cannot be watched for readiness; reading
        // them never blocks, so plain reads serve.
        if (!ec) descriptor.non_blocking(true, ec);
        asynchronous = !ec;
        if (!asynchronous && descriptor.is_open()) ::close(descriptor.release());
    }

    // A plain read of a file that never blocks: the count, 0 at end of input;
    // none on failure.
    std::optional<std::size_t> readBlocking() {
        for (;;) {
            const auto n = ::read(STDIN_FILENO, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return std::nullopt;
            return static_cast<std::size_t>(n);
        }
    }

    // The same from a pipe or terminal, waiting in the event loop until
    // something comes. A full buffer last time means more is likely waiting,
    // so that is tried first, without going round the loop for it.
    asio::awaitable<std::optional<std::size_t>> readReady() {
        boost::system::error_code ec;
        if (lastReadFilled) {
            const std::size_t n = descriptor.read_some(asio::buffer(buffer), ec);
            if (!ec) co_return n;
            if (ec != asio::error::would_block && ec != asio::error::try_again) co_return std::nullopt;
        }
        ec = {};
        const std::size_t n = co_await descriptor.async_read_some(asio::buffer(buffer),
                                                                  asio::redirect_error(asio::use_awaitable, ec));
        if (ec) co_return std::nullopt;
        co_return n;
    }

    asio::posix::stream_descriptor descriptor;
    std::vector<char> buffer;
    bool asynchronous = false;
    bool closed = false;
    bool lastReadFilled = false;
};

StdinReader::StdinReader(asio::any_io_executor executor) : source_(std::make_unique<Source>(executor)) {}

StdinReader::~StdinReader() = default;

asio::awaitable<std::optional<std::string_view>> StdinReader::read() {
    Source& source = *source_;
    if (source.closed) co_return std::nullopt;
    std::optional<std::size_t> n;
    if (source.asynchronous) {
        n = co_await source.readReady();
    } else {
        n = source.readBlocking();
    }
    if (!n || *n == 0 || source.closed) co_return std::nullopt;
    source.lastReadFilled = *n == source.buffer.size();
    co_return std::string_view(source.buffer.data(), *n);
}

void StdinReader::close() {
    source_->closed = true;
    if (source_->asynchronous) {
        boost::system::error_code ec;
        source_->descriptor.cancel(ec);
    }
}

}  // namespace quorvel::mcp
