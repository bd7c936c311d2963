#include "quorvel_mcp/stdio/memory_reuse.hpp"

#include <malloc.h>

namespace quorvel::mcp {

MemoryReuse::MemoryReuse(boost::asio::any_io_executor executor, std::chrono::steady_clock::duration idle)
    : timer_(executor), idle_(idle) {
    // Every block from the heap, none mapped apart, and nothing returned to
    // the system on free: the idle watch does that.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, -1);
}

void MemoryReuse::noteActivity() {
    active_ = true;
    if (!watching_ && !stopped_) watch();
}

void MemoryReuse::stop() {
    stopped_ = true;
    timer_.cancel();
}

// Checks once per idle period whether anything happened in it; after a
// quiet one the freed memory goes back to the system and the watch ends.
void MemoryReuse::watch() {
    watching_ = true;
    active_ = false;
    timer_.expires_after(idle_);
    timer_.async_wait([this](const boost::system::error_code& ec) {
        watching_ = false;
        if (ec || stopped_) return;
        if (active_) return watch();
        malloc_trim(0);
    });
}

}  // namespace quorvel::mcp
