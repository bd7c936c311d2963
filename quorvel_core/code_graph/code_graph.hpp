#pragma once

#include "quorvel_core/code_graph/graph_arena.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/storage_ptr.hpp>

#include <string>
#include <string_view>

namespace quorvel::code_graph {

// Turns a code outline (files with their classes, members, imports and
// parts; see code_outline.hpp for how it is read) into a workspace bundle
// {version, types, tree, edges}: one framed group per file, sorted by path,
// holding a card for the file and one card per class, each card with its
// members as child cards; dashed edges for imports and parts that name
// another file of the outline, solid edges from a class to the classes of
// the outline it extends, mixes in, implements or is declared on. The cards
// are measured by the card layout and the groups arranged in a grid. Every
// record is in the namespace "global". `source` is recorded on the file and
// class cards when not empty.
//
// Every value of the bundle is allocated from `storage`: by default an
// arena of its own (detail::sharedGraphArena), released when the last value
// of the bundle is destroyed. A caller that holds the arena itself
// (detail::graphArena, passed as a plain pointer and kept until the bundle
// is gone) saves destroying the records one by one. A container of another
// storage that the bundle's records are moved into copies them. The outline is not changed. Throws CodeOutlineError for a list key that
// holds neither a list nor null; nothing else in the outline fails.
boost::json::object codeGraphBundle(const boost::json::object& outline, std::string_view source,
                                    boost::json::storage_ptr storage = detail::sharedGraphArena());

namespace detail {

// The records of a code graph before its cards are measured and its groups
// arranged: the file groups in path order (cards at 0, 0, 260 wide and 66
// high per member plus 110; groups at 0, 0, 292 wide, 0 high) and the edges,
// every value of them allocated from `storage`.
struct CodeGraphRecords {
    boost::json::array groups;
    boost::json::array edges;
};
CodeGraphRecords codeGraphRecords(const boost::json::object& outline, std::string_view source,
                                  boost::json::storage_ptr storage = {});

}  // namespace detail
}  // namespace quorvel::code_graph
