#pragma once

#include "quorvel_core/fields/sql/sql_param_ref.hpp"

#include <boost/json/object.hpp>

#include <cstddef>
#include <memory>
#include <vector>

namespace quorvel::fields {

using SqlParamRefList = std::shared_ptr<const std::vector<SqlParamRef>>;

// The parameter references of an "sql-query" card's query (`values.query`
// in its text form; none when absent, null or empty). A query that
// sqlParamRefs rejects has no references here.
//
// Results are cached for the whole process by query text, so a query is
// scanned once however often the card layout asks; the cache is emptied
// whenever it holds more than 256 queries before a new one is added. The
// same query yields the same shared list while it stays cached; the list
// stays valid for as long as the caller holds it. Safe to call from several
// threads.
SqlParamRefList sqlQueryParamRefs(const boost::json::object& values);

namespace detail {
// The number of queries cached now; for tests of the size rule.
std::size_t sqlQueryRefsCacheSize();
}  // namespace detail

}  // namespace quorvel::fields
