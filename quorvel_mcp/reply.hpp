#pragma once

#include <boost/json/object.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::mcp {

// A result, or a whole answer, on its way to standard output.
//
// The text of a tool or a resource can be tens of megabytes. Instead of
// being copied into the tree and written out of it again, it is escaped once
// for a JSON string and kept apart; the tree holds an empty string in its
// place as the value written last of all (the last member of the last
// member, all the way down), where the answer line puts it back.
struct Reply {
    // Most results are small and carry everything in the tree.
    Reply(boost::json::object result) : tree(std::move(result)) {}

    static Reply withText(boost::json::object result, std::string_view text);
    // The text made of these pieces in turn.
    static Reply withText(boost::json::object result, const std::vector<std::string>& pieces);
    static Reply withEscapedText(boost::json::object result, std::string escaped);

    boost::json::object tree;
    std::optional<std::string> escapedText;
};

}  // namespace quorvel::mcp
