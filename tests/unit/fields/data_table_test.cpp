/*
 * Turns a card's JSON values into a table with dataTableCardData and compares the resulting
 * columns and rows with the expected ones.
 */
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/fields/data_table.hpp"
#include "quorvel_core/json/json_write.hpp"

#include <gtest/gtest.h>

namespace qj = quorvel::json;
namespace qf = quorvel::fields;
namespace bj = boost::json;

namespace {

// Comparing as text makes the key order within a row count too.
std::string rowsJson(const qf::DataTableCardData& table) {
    bj::array rows;
    for (const bj::object& row : table.rows) rows.push_back(row);
    return qj::toJson(rows);
}

}  // namespace

TEST(DataTableCardData, ColumnsInOrderOfFirstAppearance) {
    struct Case {
        std::string_view values;
        std::vector<std::string> columns;
        std::string_view rows;
    };
    // In the second case the declared z and 7, a number turned into text, come first, then x and y
    // from the rows. Rows that are not objects and entries without a usable id drop out, and the
    // repeated z counts once. A value that is not an array gives no columns, even declared ones.
    const Case cases[] = {
        {R"({"value": [{"b": 1, "a": 2}], "columns": [{"id": "a"}]})", {"a", "b"}, R"([{"b":1,"a":2}])"},
        {R"({"value": [{"x": 1}, 5, "s", null, {"y": 2, "x": 3}], "columns": [{"id": "z"}, "q", {"id": null}, {},)"
         R"( {"id": 7}, {"id": "z"}]})",
         {"z", "7", "x", "y"}, R"([{"x":1},{"y":2,"x":3}])"},
        {R"({"value": [], "columns": "all"})", {}, "[]"},
        {R"({"value": {"a": 1}, "columns": [{"id": "a"}]})", {}, "[]"},
        {R"({"columns": [{"id": "a"}]})", {}, "[]"},
    };
    for (const Case& c : cases) {
        const qf::DataTableCardData table = qf::dataTableCardData(qj::parseJson(c.values).as_object());
        EXPECT_EQ(table.columns, c.columns) << c.values;
        EXPECT_EQ(rowsJson(table), c.rows) << c.values;
    }
}
