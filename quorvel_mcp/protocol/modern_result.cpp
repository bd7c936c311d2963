/*
 * Rebuilds a result's tree so that the modern era's members come first and the method's own follow
 * in their order, relying on the object keeping insertion order.
 */
#include "quorvel_mcp/protocol/modern_result.hpp"

#include "quorvel_mcp/protocol/request_era.hpp"

namespace quorvel::mcp {

namespace bj = boost::json;

Reply modernResult(Reply result, const std::optional<CacheHint>& cache, std::string_view serverVersion) {
    bj::object serverInfo;
    serverInfo["name"] = "quorvel";
    serverInfo["version"] = serverVersion;
    bj::object meta;
    meta[kServerInfoKey] = std::move(serverInfo);

    bj::object tree;
    tree.reserve(result.tree.size() + 4);
    tree["resultType"] = "complete";
    if (cache) {
        tree["ttlMs"] = cache->ttlMs;
        tree["cacheScope"] = cache->scope;
    }
    tree["_meta"] = std::move(meta);
    // A name already set above keeps its early place but takes the method's value.
    for (auto& member : result.tree) tree[member.key()] = std::move(member.value());
    result.tree = std::move(tree);
    return result;
}

}  // namespace quorvel::mcp
