#include "quorvel_core/code_graph/graph_arena.hpp"

#include <boost/json/memory_resource.hpp>
#include <boost/json/monotonic_resource.hpp>

#include <cstddef>
#include <map>
#include <mutex>
#include <new>
#include <unordered_map>

namespace quorvel::code_graph::detail {
namespace {

namespace bj = boost::json;

// Hands out blocks from the ones given back before, the smallest that is
// large enough, else new ones. The size of each block handed out is noted,
// since a caller may give back a block with another size than it asked for.
class KeptBlocks final : public bj::memory_resource {
public:
    std::size_t keptBytes() {
        const std::lock_guard lock(mutex_);
        return keptBytes_;
    }

private:
    void* do_allocate(std::size_t bytes, std::size_t align) override {
        if (align > alignof(std::max_align_t)) throw std::bad_alloc();
        const std::lock_guard lock(mutex_);
        void* block = nullptr;
        std::size_t size = bytes;
        if (const auto kept = kept_.lower_bound(bytes); kept != kept_.end()) {
            size = kept->first;
            block = kept->second;
            kept_.erase(kept);
            keptBytes_ -= size;
        } else {
            block = ::operator new(bytes);
        }
        handedOut_.emplace(block, size);
        return block;
    }

    void do_deallocate(void* block, std::size_t, std::size_t) override {
        const std::lock_guard lock(mutex_);
        const auto out = handedOut_.find(block);
        const std::size_t size = out->second;
        handedOut_.erase(out);
        if (keptBytes_ + size > kKeptArenaBytes) {
            ::operator delete(block);
            return;
        }
        kept_.emplace(size, block);
        keptBytes_ += size;
    }

    bool do_is_equal(const bj::memory_resource& other) const noexcept override { return this == &other; }

    std::mutex mutex_;
    std::multimap<std::size_t, void*> kept_;
    std::size_t keptBytes_ = 0;
    std::unordered_map<void*, std::size_t> handedOut_;
};

// Never destroyed: an arena may outlive the static objects of the program.
KeptBlocks& keptBlocks() {
    static KeptBlocks* blocks = new KeptBlocks;
    return *blocks;
}

// The size of an arena's first block; each next one is twice the last.
constexpr std::size_t kFirstBlockBytes = 1024;

}  // namespace

std::unique_ptr<bj::monotonic_resource> graphArena() {
    return std::make_unique<bj::monotonic_resource>(kFirstBlockBytes, bj::storage_ptr(&keptBlocks()));
}

bj::storage_ptr sharedGraphArena() {
    return bj::make_shared_resource<bj::monotonic_resource>(kFirstBlockBytes, bj::storage_ptr(&keptBlocks()));
}

std::size_t keptArenaBytes() { return keptBlocks().keptBytes(); }

}  // namespace quorvel::code_graph::detail
