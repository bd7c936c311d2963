#pragma once

#include "quorvel_core/text/text_hash.hpp"

#include <boost/unordered/unordered_flat_set.hpp>

#include <functional>
#include <string>
#include <string_view>

namespace quorvel::code_graph::detail {

// Hands out the ids of one generated bundle so that no two records share
// one. An id is given as asked unless an earlier claim took it; then "-2",
// "-3", ... is appended, the first that is free. The ids made from names
// hold only ASCII letters, digits and "_", so a suffixed id never takes the
// id that a record without a clash would get, and the same outline claimed
// in the same order gets the same ids on every run (a repeat replaces its
// records in place).
class UniqueIds {
public:
    // The id handed out, held here: the reference stays valid until the
    // next claim.
    const std::string& claim(std::string_view wanted);

    // Makes room for this many ids in all, so that claiming them never
    // rehashes the ids already held.
    void reserve(std::size_t ids) { taken_.reserve(ids); }

private:
    boost::unordered_flat_set<std::string, text::TextHash, std::equal_to<>> taken_;
};

}  // namespace quorvel::code_graph::detail
