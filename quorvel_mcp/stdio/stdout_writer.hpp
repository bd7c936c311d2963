#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace quorvel::mcp {

// Standard output as a queue of whole lines: notifications are queued and
// written in the background, an answer is queued and awaited until it (and
// everything before it) has been handed to the system. Lines never interleave.
class StdoutWriter {
public:
    StdoutWriter(boost::asio::any_io_executor executor, std::function<void()> onClosed);
    ~StdoutWriter();

    void post(std::string line);
    boost::asio::awaitable<void> write(std::string line);
    bool closed() const { return closed_; }

private:
    struct Sink;
    boost::asio::awaitable<void> drain();

    std::unique_ptr<Sink> sink_;
    std::deque<std::string> queue_;
    bool writing_ = false;
    bool closed_ = false;
    std::function<void()> onClosed_;
};

}  // namespace quorvel::mcp
