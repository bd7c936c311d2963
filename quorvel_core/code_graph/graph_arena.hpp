#pragma once

#include <boost/json/storage_ptr.hpp>

#include <cstddef>

namespace quorvel::code_graph::detail {

// At most this many bytes of freed arena blocks are kept for the next graph.
inline constexpr std::size_t kKeptArenaBytes = std::size_t{256} << 20;

// A new arena for the records of one code graph: a
// boost::json::monotonic_resource, shared by every value allocated from it
// and released when the last of them is destroyed. Its blocks come from a
// process-wide store that keeps the blocks of released arenas, up to
// kKeptArenaBytes, for the arenas after them: a graph of thousands of files
// fills a hundred megabytes, and memory fresh from the system costs a page
// fault per page on first use, as much again as building the records.
// Thread-safe.
boost::json::storage_ptr graphArena();

// The bytes of arena blocks kept for the next graphs, for tests.
std::size_t keptArenaBytes();

}  // namespace quorvel::code_graph::detail
