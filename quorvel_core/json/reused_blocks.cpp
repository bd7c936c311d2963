#include "quorvel_core/json/reused_blocks.hpp"

#include <boost/json/memory_resource.hpp>
#include <boost/json/monotonic_resource.hpp>

#include <map>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

namespace quorvel::json {
namespace {

namespace bj = boost::json;

// What a process keeps for the next call: a little more than the tree of a
// workspace of 100,000 nodes.
constexpr std::size_t kKeptBytes = std::size_t{256} << 20;

// Freed blocks are filed by the shape they were lent with: the arena
// names a smaller size when it gives a block back.
class BlockCache final : public bj::memory_resource {
private:
    struct Shape {
        std::size_t bytes;
        std::size_t align;
        auto operator<=>(const Shape&) const = default;
    };

    void* do_allocate(std::size_t bytes, std::size_t align) override {
        const Shape shape{bytes, align};
        const std::lock_guard lock(mutex_);
        void* block = takeKept(shape);
        if (!block) block = ::operator new(bytes, std::align_val_t(align));
        lent_[block] = shape;
        return block;
    }

    void do_deallocate(void* block, std::size_t, std::size_t) override {
        const std::lock_guard lock(mutex_);
        const auto lent = lent_.find(block);
        const Shape shape = lent->second;
        lent_.erase(lent);
        if (keptBytes_ + shape.bytes <= kKeptBytes) {
            kept_[shape].push_back(block);
            keptBytes_ += shape.bytes;
            return;
        }
        ::operator delete(block, std::align_val_t(shape.align));
    }

    bool do_is_equal(const bj::memory_resource& other) const noexcept override { return this == &other; }

    void* takeKept(const Shape& shape) {
        const auto found = kept_.find(shape);
        if (found == kept_.end() || found->second.empty()) return nullptr;
        void* block = found->second.back();
        found->second.pop_back();
        keptBytes_ -= shape.bytes;
        return block;
    }

    std::mutex mutex_;
    std::map<Shape, std::vector<void*>> kept_;
    std::unordered_map<void*, Shape> lent_;
    std::size_t keptBytes_ = 0;
};

}  // namespace

bj::storage_ptr reusedBlocks() {
    // Never destroyed: arenas may still be released during exit.
    static auto* cache = new BlockCache;
    return bj::storage_ptr(cache);
}

bj::storage_ptr workspaceArena() { return bj::make_shared_resource<bj::monotonic_resource>(1024, reusedBlocks()); }

}  // namespace quorvel::json
