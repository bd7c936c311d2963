#pragma once

#include <boost/json/object.hpp>

#include <string>
#include <vector>

namespace quorvel::fields {

// What a "data-table" card shows: its column names and its rows.
struct DataTableCardData {
    std::vector<std::string> columns;
    std::vector<boost::json::object> rows;
};

// The table of a "data-table" card's `value` (an array of row objects). The
// columns are those listed in `columns` (objects with an `id`) followed by
// every further key the rows use, each once, in order of first appearance;
// the rows are copies of the objects of `value`, in order, other elements
// skipped. Both are empty when `value` is not an array.
DataTableCardData dataTableCardData(const boost::json::object& values);

}  // namespace quorvel::fields
