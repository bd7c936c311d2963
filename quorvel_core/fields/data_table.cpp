/*
 * Builds a table from a card's values in two passes that feed one column list: first the listed
 * columns, then the keys of each row. The listed ones therefore lead, and a row key adds a column
 * only when it is new.
 */
#include "quorvel_core/fields/data_table.hpp"

#include "quorvel_core/json/value_text.hpp"

#include <unordered_set>

namespace quorvel::fields {

namespace bj = boost::json;

namespace {

// Columns in order of first appearance, each once.
class ColumnList {
public:
    void add(std::string name) {
        // The set takes a copy of the name, so the name is still intact when it is moved into the
        // list.
        if (known_.insert(name).second) columns_.push_back(std::move(name));
    }
    std::vector<std::string> take() { return std::move(columns_); }

private:
    std::vector<std::string> columns_;
    std::unordered_set<std::string> known_;
};

}  // namespace

DataTableCardData dataTableCardData(const bj::object& values) {
    const bj::value* value = values.if_contains("value");
    // Without an array of rows the listed columns are dropped too.
    if (value == nullptr || !value->is_array()) return {};

    ColumnList columns;
    if (const bj::value* listed = values.if_contains("columns"); listed != nullptr && listed->is_array()) {
        for (const bj::value& column : listed->get_array()) {
            if (!column.is_object()) continue;
            std::string id = json::valueTextOr(column.get_object(), "id", "");
            if (!id.empty()) columns.add(std::move(id));
        }
    }

    DataTableCardData table;
    for (const bj::value& element : value->get_array()) {
        if (!element.is_object()) continue;
        // With "b" listed, a row {"a": 1, "b": 2} gives the columns b, a.
        for (const auto& entry : element.get_object()) columns.add(std::string(entry.key()));
        table.rows.push_back(element.get_object());
    }
    table.columns = columns.take();
    return table;
}

}  // namespace quorvel::fields
