#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include <memory>
#include <optional>
#include <string_view>

namespace quorvel::mcp {

// Standard input in chunks; none at end of input (or after close()). A chunk
// stays valid until the next read.
class StdinReader {
public:
    explicit StdinReader(boost::asio::any_io_executor executor);
    ~StdinReader();

    boost::asio::awaitable<std::optional<std::string_view>> read();
    // Stops a pending read, for when nobody can be answered any more.
    void close();

private:
    struct Source;
    std::unique_ptr<Source> source_;
};

}  // namespace quorvel::mcp
