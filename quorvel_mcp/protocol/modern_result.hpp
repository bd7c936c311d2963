#pragma once

#include "quorvel_mcp/reply.hpp"

#include <optional>
#include <string_view>

namespace quorvel::mcp {

// How long a client may keep a result and who may share it.
struct CacheHint {
    int ttlMs;
    const char* scope;  // "public" or "private"
};

// A result as the modern era gives it: "resultType", the cache hint when
// the method has one, and the server's identity in "_meta", all ahead of
// the method's own members, so that a text kept apart stays the last value.
Reply modernResult(Reply result, const std::optional<CacheHint>& cache, std::string_view serverVersion);

}  // namespace quorvel::mcp
