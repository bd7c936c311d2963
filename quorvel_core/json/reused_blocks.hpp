#pragma once

#include <boost/json/storage_ptr.hpp>

#include <cstddef>

namespace quorvel::json {

// Memory for the arenas that whole workspaces are parsed into. Their blocks
// come in the same sizes from one call to the next, so the freed ones are
// kept (up to a bound) and handed out again: the next call skips having the
// kernel map and zero tens of megabytes of fresh pages.
boost::json::storage_ptr reusedBlocks();

// A fresh arena drawing its blocks from reusedBlocks().
boost::json::storage_ptr workspaceArena();

}  // namespace quorvel::json
