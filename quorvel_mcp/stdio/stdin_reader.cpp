#include "quorvel_mcp/stdio/stdin_reader.hpp"

#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <unistd.h>

#include <cerrno>

namespace quorvel::mcp {

namespace asio = boost::asio;

constexpr std::size_t kChunkSize = 1 << 16;

struct StdinReader::Source {
    explicit Source(asio::any_io_executor executor) : descriptor(executor) {
        boost::system::error_code ec;
        descriptor.assign(::dup(STDIN_FILENO), ec);
        // Regular files and /dev/null cannot be watched for readiness; reading
        // them never blocks, so plain reads serve.
        asynchronous = !ec;
        if (!asynchronous) descriptor.release();
    }

    asio::posix::stream_descriptor descriptor;
    bool asynchronous = false;
    bool closed = false;
};

StdinReader::StdinReader(asio::any_io_executor executor) : source_(std::make_unique<Source>(executor)) {}

StdinReader::~StdinReader() = default;

asio::awaitable<std::optional<std::string>> StdinReader::read() {
    std::string chunk(kChunkSize, '\0');
    if (source_->closed) co_return std::nullopt;
    if (source_->asynchronous) {
        boost::system::error_code ec;
        const std::size_t n = co_await source_->descriptor.async_read_some(
            asio::buffer(chunk), asio::redirect_error(asio::use_awaitable, ec));
        if (ec || source_->closed) co_return std::nullopt;
        chunk.resize(n);
        co_return chunk;
    }
    for (;;) {
        const auto n = ::read(STDIN_FILENO, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) co_return std::nullopt;
        chunk.resize(static_cast<std::size_t>(n));
        co_return chunk;
    }
}

void StdinReader::close() {
    source_->closed = true;
    if (source_->asynchronous) {
        boost::system::error_code ec;
        source_->descriptor.cancel(ec);
    }
}

}  // namespace quorvel::mcp
