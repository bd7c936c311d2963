#pragma once

#include <boost/json/object.hpp>
#include <boost/json/storage_ptr.hpp>

#include <cstddef>
#include <string_view>
#include <utility>

namespace quorvel::code_graph::detail {

// A record that many records are copies of. Copying a record allocates its
// keys but, unlike adding them one by one, never searches the record for
// each; and a copy keeps the order of the keys, so a value that the copies
// set is reached by its place instead of by a search for its key in every
// copy.
class RecordTemplate {
public:
    explicit RecordTemplate(boost::json::object record) : record_(std::move(record)) {}

    // A copy whose values are allocated from `storage`.
    boost::json::object copy(const boost::json::storage_ptr& storage) const { return {record_, storage}; }

    // The place of a key of the template; the key must be there.
    std::size_t place(std::string_view key) const {
        return static_cast<std::size_t>(record_.find(key) - record_.begin());
    }

    // The value at a place of a copy.
    static boost::json::value& at(boost::json::object& copy, std::size_t place) { return copy.begin()[place].value(); }

private:
    boost::json::object record_;
};

}  // namespace quorvel::code_graph::detail
