/*
 * Reads a card's query text and answers from a process-wide map of shared lists, scanning the text
 * only on a miss. One mutex guards the map and stays locked during the scan, so two threads asking
 * for the same new query scan it once.
 */
#include "quorvel_core/fields/sql/sql_query_params.hpp"

#include "quorvel_core/fields/sql/sql_params.hpp"
#include "quorvel_core/json/value_text.hpp"

#include <mutex>
#include <string>
#include <unordered_map>

namespace quorvel::fields {

namespace {

// Beyond this many cached queries the cache starts afresh, which bounds its
// memory without keeping usage order.
constexpr std::size_t kMaxCachedQueries = 256;

struct RefsCache {
    std::mutex mutex;
    std::unordered_map<std::string, SqlParamRefList> byQuery;
};

RefsCache& refsCache() {
    static RefsCache cache;
    return cache;
}

std::vector<SqlParamRef> refsOrNone(std::string_view query) {
    try {
        return sqlParamRefs(query);
    } catch (const SqlParamError&) {
        // The empty list is cached like any other result, so a rejected query is not scanned again
        // on each call.
        return {};
    }
}

}  // namespace

SqlParamRefList sqlQueryParamRefs(const boost::json::object& values) {
    const std::string text = json::valueTextOr(values, "query", "");
    if (text.empty()) return std::make_shared<const std::vector<SqlParamRef>>();

    RefsCache& cache = refsCache();
    std::lock_guard lock(cache.mutex);
    if (auto cached = cache.byQuery.find(text); cached != cache.byQuery.end()) return cached->second;

    auto refs = std::make_shared<const std::vector<SqlParamRef>>(refsOrNone(text));
    // The size is tested before the insertion, so the map can reach 257 entries; the next new
    // query clears it and is then the only one.
    if (cache.byQuery.size() > kMaxCachedQueries) cache.byQuery.clear();
    cache.byQuery.emplace(text, refs);
    return refs;
}

namespace detail {

std::size_t sqlQueryRefsCacheSize() {
    RefsCache& cache = refsCache();
    std::lock_guard lock(cache.mutex);
    return cache.byQuery.size();
}

}  // namespace detail

}  // namespace quorvel::fields
