#pragma once

#include "canvas_dev/api_message.hpp"

#include <cstddef>
#include <mutex>
#include <vector>

namespace quorvel::canvas_dev {

// Every request the server has read, in arrival order, faulted ones included,
// so that tests can count exchanges and inspect what a client sent.
class RequestLog {
public:
    void record(const ApiRequest& request);
    std::vector<ApiRequest> entries() const;
    std::size_t size() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<ApiRequest> entries_;
};

}  // namespace quorvel::canvas_dev
