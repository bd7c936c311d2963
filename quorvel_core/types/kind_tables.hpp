#pragma once

#include <boost/json/object.hpp>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::types {

// The kinds of "action" and "data-source" cards. The built-in lists are
// fixed; the plugin tables are process-wide extension points that start
// empty. Nothing in this library fills them; code that registers a plugin
// appends to them before it builds or migrates types.

std::vector<std::string> builtinActionKinds();
std::vector<std::string> builtinDataSourceKinds();

// The fields one kind contributes to its card type.
struct KindFields {
    std::string kind;
    std::vector<boost::json::object> fields;
};
// In registration order, which is the order of the fields on the card.
using KindFieldTable = std::vector<KindFields>;

std::vector<std::string>& pluginActionKinds();
std::vector<std::string>& pluginDataSourceKinds();
KindFieldTable& pluginActionKindFields();
KindFieldTable& pluginSourceKindFields();
std::set<std::string>& pluginDataSourceQueryKinds();
std::set<std::string>& pluginDataSourceConnectionKinds();

// New lists: the built-in kinds followed by the plugin kinds.
std::vector<std::string> allActionKinds();
std::vector<std::string> allDataSourceKinds();

// Copies of the field definitions of all kinds of a table, kinds in table
// order and fields in list order, keeping the first definition of each id
// (ids compared by their text form, as plugins may write any JSON there).
std::vector<boost::json::object> pluginFieldsUnion(const KindFieldTable& table);
std::vector<boost::json::object> pluginActionFieldsUnion();
std::vector<boost::json::object> pluginSourceFieldsUnion();

// The kinds whose field list has a field with this id (by text form), or
// none when no kind has one; never an empty set.
namespace detail {
std::optional<std::set<std::string>> pluginFieldOwners(const KindFieldTable& table, std::string_view fieldId);
}  // namespace detail

}  // namespace quorvel::types
