#pragma once

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/storage_ptr.hpp>

#include <cstddef>
#include <memory>

namespace quorvel::code_graph::detail {

// At most this many bytes of freed arena blocks are kept for the next graph.
inline constexpr std::size_t kKeptArenaBytes = std::size_t{256} << 20;

// A new arena for the records of one code graph, a
// boost::json::monotonic_resource. Its blocks come from a process-wide store
// that keeps the blocks of destroyed arenas, up to kKeptArenaBytes, for the
// arenas after them: a graph of thousands of files fills a hundred
// megabytes, and memory fresh from the system costs a page fault per page
// on first use, as much again as building the records. Thread-safe.
//
// Values allocated from it through a plain pointer (a storage_ptr that does
// not own the arena) are never destroyed one by one: the arena must outlive
// them, and its destruction releases them all at once.
std::unique_ptr<boost::json::monotonic_resource> graphArena();

// The same arena, owned by the values allocated from it and destroyed with
// the last of them.
boost::json::storage_ptr sharedGraphArena();

// The bytes of arena blocks kept for the next graphs, for tests.
std::size_t keptArenaBytes();

}  // namespace quorvel::code_graph::detail
