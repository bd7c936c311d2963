#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>

namespace quorvel::mcp {

// A large workspace is read into a tree many times its text. By default
// glibc maps blocks of that size fresh from the system for every call and
// unmaps them after it, so each call pays again for the kernel to fault in
// zeroed pages. This keeps freed memory in the heap, where the next call
// reuses it, and hands it back once the server has been idle a while.
class MemoryReuse {
public:
    MemoryReuse(boost::asio::any_io_executor executor, std::chrono::steady_clock::duration idle);

    // After each request. Only starts the idle watch when none runs: a
    // flag costs nothing, while restarting a timer costs a system call.
    void noteActivity();
    // Ends the idle watch, so that the loop can finish.
    void stop();

private:
    void watch();

    boost::asio::steady_timer timer_;
    std::chrono::steady_clock::duration idle_;
    bool active_ = false;
    bool watching_ = false;
    bool stopped_ = false;
};

}  // namespace quorvel::mcp
