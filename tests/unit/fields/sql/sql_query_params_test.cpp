/*
 * Checks the parameter list read from the "query" entry of a card's values. Lists come from a
 * cache keyed by the query and shared by the whole process, so the tests here affect each other's
 * cache size.
 */
#include "quorvel_core/fields/sql/sql_query_params.hpp"

#include <gtest/gtest.h>

namespace qf = quorvel::fields;
namespace bj = boost::json;

namespace {

qf::SqlParamRefList refsOf(bj::value query) { return qf::sqlQueryParamRefs(bj::object{{"query", std::move(query)}}); }

}  // namespace

TEST(SqlQueryParamRefs, ReadsTheCardQuery) {
    EXPECT_EQ(*refsOf("select :a, {b:raw}"), (std::vector<qf::SqlParamRef>{{"value", "a"}, {"raw", "b"}}));
    // The conflict that makes the direct scan throw gives an empty list here.
    EXPECT_TRUE(refsOf("where a = :a and b = {a:raw}")->empty());
    EXPECT_TRUE(refsOf("{c:foo}")->empty());
    EXPECT_TRUE(refsOf(nullptr)->empty());
    EXPECT_TRUE(refsOf("")->empty());
    EXPECT_TRUE(qf::sqlQueryParamRefs(bj::object())->empty());
}

TEST(SqlQueryParamRefs, ServesTheSameListForTheSameQuery) {
    const qf::SqlParamRefList first = refsOf("select :same");
    // Compares addresses, since equal contents would not show that the list was reused.
    EXPECT_EQ(refsOf("select :same").get(), first.get());
}

TEST(SqlQueryParamRefs, StartsAfreshBeyond256Queries) {
    int next = 0;
    auto addNewQuery = [&] {
        const std::string query = "select :p" + std::to_string(next++) + " -- cache fill";
        refsOf(bj::string(std::string_view(query)));
    };
    // Other tests may have left queries behind; fill up to exactly 257.
    while (qf::detail::sqlQueryRefsCacheSize() != 256) addNewQuery();
    // The limit is tested before storing: at 256 the new query still goes in, and only the next
    // new one, arriving at 257, clears the cache.
    addNewQuery();
    EXPECT_EQ(qf::detail::sqlQueryRefsCacheSize(), 257u);

    const qf::SqlParamRefList kept = refsOf("select :p0 -- cache fill");
    EXPECT_EQ(qf::detail::sqlQueryRefsCacheSize(), 257u) << "a cached query is not stored again";
    addNewQuery();
    EXPECT_EQ(qf::detail::sqlQueryRefsCacheSize(), 1u);
    EXPECT_EQ(kept->front().name, "p0") << "lists handed out outlive the cache";
}
