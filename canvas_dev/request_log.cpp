/*
 * Appends requests to a list in memory, holding the mutex for the length of each call. entries()
 * hands out a copy, so a caller can walk it while requests are still being recorded.
 */
#include "canvas_dev/request_log.hpp"

namespace quorvel::canvas_dev {

void RequestLog::record(const ApiRequest& request) {
    const std::lock_guard lock(mutex_);
    entries_.push_back(request);
}

std::vector<ApiRequest> RequestLog::entries() const {
    const std::lock_guard lock(mutex_);
    return entries_;
}

std::size_t RequestLog::size() const {
    const std::lock_guard lock(mutex_);
    return entries_.size();
}

void RequestLog::clear() {
    const std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace quorvel::canvas_dev
