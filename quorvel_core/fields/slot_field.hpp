#pragma once

#include <boost/json/object.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::fields {

// The id of the first "subnodes" field of the parent card type that takes a
// child of `childTypeId` (a field without a list of child types, or with an
// empty one, takes every type); none when no field does. The workspace's own
// type with that id is looked at first, the built-in catalog only when the
// workspace has none. Type inheritance is not followed.
std::optional<std::string> slotFieldFor(const boost::json::object& bundle, std::string_view parentTypeId,
                                        std::string_view childTypeId);

}  // namespace quorvel::fields
