#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include <memory>
#include <optional>
#include <string>

namespace quorvel::mcp {

// Standard input in chunks; none at end of input (or after close()).
class StdinReader {
public:
    explicit StdinReader(boost::asio::any_io_executor executor);
    ~StdinReader();

    boost::asio::awaitable<std::optional<std::string>> read();
    // Stops a pending read, for when nobody can be answered any more.
    void close();

private:
    struct Source;
    std::unique_ptr<Source> source_;
};

}  // namespace quorvel::mcp
