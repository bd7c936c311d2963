#pragma once

#include "quorvel_mcp/stdio/output_line.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include <deque>
#include <functional>
#include <memory>

namespace quorvel::mcp {

// Standard output as a queue of whole lines. A line is written at once when
// nothing waits before it; what the pipe cannot take yet is queued and
// written in the background as the pipe drains, so the loop only waits for
// a full pipe. A notification is posted; an answer is awaited until it, and
// everything before it, has been handed to the system. Lines never
// interleave.
class StdoutWriter {
public:
    StdoutWriter(boost::asio::any_io_executor executor, std::function<void()> onClosed);
    ~StdoutWriter();

    void post(OutputLine line);
    boost::asio::awaitable<void> write(OutputLine line);
    bool closed() const { return closed_; }

private:
    struct Sink;
    // Writes queued lines until the queue is empty or the pipe is full.
    void writeQueued();
    boost::asio::awaitable<void> drain();
    void close();

    std::unique_ptr<Sink> sink_;
    std::deque<OutputLine> queue_;
    std::size_t writtenOfFirst_ = 0;  // bytes of the queue's first line already written
    bool draining_ = false;
    bool closed_ = false;
    std::function<void()> onClosed_;
};

}  // namespace quorvel::mcp
