/*
 * Checks the scanner that finds :name and {name:kind} parameters in SQL text. The scan calls back
 * for each occurrence; the list built for a query keeps one entry per parameter, in order of first
 * appearance, and throws when a kind is unknown or one name is used with two kinds. Quoted text
 * and comments are skipped in both forms, and the time taken must grow linearly with the text.
 */
#include "quorvel_core/fields/sql/sql_param_scan.hpp"
#include "quorvel_core/fields/sql/sql_params.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace qf = quorvel::fields;

namespace quorvel::fields {
// GoogleTest finds this printer by argument-dependent lookup, so it must stay in the namespace of
// the type; otherwise failures would not show kind and name.
void PrintTo(const SqlParamRef& ref, std::ostream* out) { *out << "(" << ref.kind << ", " << ref.name << ")"; }
}  // namespace quorvel::fields

namespace {

using Refs = std::vector<qf::SqlParamRef>;

// A colon parameter carries no kind of its own and is reported as "value".
qf::SqlParamRef value(std::string name) { return {"value", std::move(name)}; }

// Turns the outcome into text so that one comparison covers both cases; an exception of another
// type passes through and fails the test.
std::string errorOf(std::string_view sql) {
    try {
        qf::sqlParamRefs(sql);
    } catch (const qf::SqlParamError& error) {
        return error.what();
    }
    return "no error";
}

}  // namespace

TEST(SqlParamRefs, FindsReferencesOutsideQuotesAndComments) {
    struct Case {
        std::string_view sql;
        Refs refs;
    };
    // Order and count both matter in the comparison: the repeated :id gives one entry, and the
    // double colon of a cast is not a parameter.
    const Case cases[] = {
        {"select * from t where id = :id and x = :id", {value("id")}},
        {"where a = :a::int", {value("a")}},
        {"set x := 1 and a::text", {}},
        {"where note = ':skip' and id = :id -- :nope", {value("id")}},
        {"/* :a */ \":b\" `:c` :d # :e\n :f", {value("d"), value("f")}},
        {"-- :a\n:b", {value("b")}},
        {"select {col:ident} from {tbl:ident} where v = {v:int}", {{"ident", "col"}, {"ident", "tbl"}, {"int", "v"}}},
        // Not brace parameters; the colon before "raw" is a colon parameter.
        {"{X:Int} {x:} {1:int} {:raw} {x:raw", {value("raw")}},
        {"{d:dir} {r:raw} {_a1:ident}", {{"dir", "d"}, {"raw", "r"}, {"ident", "_a1"}}},
        // Escaped quotes do not end the quoted run.
        {R"(where s = 'it\'s :in' and t = :out)", {value("out")}},
        {"where s = 'it''s :in' and t = :out", {value("out")}},
        {R"(where s = "a\":in" and t = :out)", {value("out")}},
        {"where s = \"a\"\":in\" and t = :out", {value("out")}},
        // A backslash escapes nothing inside backticks.
        {R"(`a\` :out `:in`)", {value("out")}},
        // Glued colons: time literals, triple colons, a colon at the start.
        {"at 10:30 or x:y or a:::b", {}},
        {":first, (:second), =:third", {value("first"), value("second"), value("third")}},
        {":1 :_ok :a1b2", {value("_ok"), value("a1b2")}},
        // A block comment needs its own closing: /*/ does not close it.
        {"/*/ :a */ :b", {value("b")}},
        {"/* :a", {}},
        {"'open :a", {}},
        {"x :", {}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(qf::sqlParamRefs(c.sql), c.refs) << c.sql;
}

TEST(SqlParamRefs, RejectsUnknownKindsAndKindConflicts) {
    EXPECT_EQ(errorOf("select {c:foo}"), "параметр {c:foo} — неизвестный вид (есть: ident, dir, int, raw)");
    EXPECT_EQ(errorOf("where a = :a and b = {a:raw}"), "параметр a встречается и как value, и как raw");
    EXPECT_EQ(errorOf("{a:int} {a:ident}"), "параметр a встречается и как int, и как ident");
    // The message names the kind seen first, then the one that clashes with it.
    EXPECT_EQ(errorOf("{a:int} :a {a:int}"), "параметр a встречается и как int, и как value");
    EXPECT_EQ(errorOf("'{c:foo}' -- {c:foo}"), "no error");
}

TEST(SqlParamScan, ReportsEveryOccurrenceInOrder) {
    Refs seen;
    // Unlike the list, the scan does not merge repeats: :a is reported twice.
    qf::scanSqlParams(":a {b:int} :a", [&](const qf::SqlParamRef& ref) { seen.push_back(ref); });
    EXPECT_EQ(seen, (Refs{value("a"), {"int", "b"}, value("a")}));
}

// Unterminated quotes and comments, and long runs of half-parameters, are
// skipped in one pass: a few megabytes take well under a second.
TEST(SqlParamScan, LongUnterminatedQueriesStayLinear) {
    constexpr std::size_t kSize = 4 * 1024 * 1024;
    // Each text invites a rescan from every position. Looking from each of 4,194,304 braces to the
    // end for a closing one would take about 8.8 trillion steps, far beyond the time limit.
    const std::string tails[] = {
        "'" + std::string(kSize, 'a'),
        "/*" + std::string(kSize, '*'),
        std::string(kSize, '\\'),
        "'" + std::string(kSize, '\\'),
        std::string(kSize, '{'),
        std::string(kSize / 4, '{') + std::string(kSize, 'a'),
        "{" + std::string(kSize, 'a') + ":" + std::string(kSize, 'b'),
        std::string(kSize, ':'),
        ":" + std::string(kSize, 'a'),
        std::string(kSize, '-'),
    };
    for (const std::string& sql : tails) {
        const auto start = std::chrono::steady_clock::now();
        const Refs refs = qf::sqlParamRefs(sql);
        const auto took = std::chrono::steady_clock::now() - start;
        // Only the colon followed by letters forms a parameter; the other texts give none.
        EXPECT_LE(refs.size(), 1u);
        EXPECT_LT(took, std::chrono::seconds(2)) << sql.substr(0, 8);
    }
}
