#pragma once

#include <boost/json/object.hpp>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::types {

// The kinds of "action" and "data-source" cards: fixed built-in lists, and
// the kinds plugins add, which the caller holds in a PluginKinds value and
// passes where types are built (seedTypes), migrated (TypeRegistry) and
// shown (fields::isFieldHidden).

std::vector<std::string> builtinActionKinds();
std::vector<std::string> builtinDataSourceKinds();

// The fields one kind contributes to its card type.
struct KindFields {
    std::string kind;
    std::vector<boost::json::object> fields;
};
// In registration order, which is the order of the fields on the card.
using KindFieldTable = std::vector<KindFields>;

// The kinds plugins add, with the fields they contribute. The empty value is
// the program without plugins; nothing in this library fills one.
struct PluginKinds {
    std::vector<std::string> actionKinds;
    std::vector<std::string> dataSourceKinds;
    KindFieldTable actionKindFields;
    KindFieldTable sourceKindFields;
    // Data-source kinds that take a query, and those that take a connection
    // instead of a path.
    std::set<std::string> dataSourceQueryKinds;
    std::set<std::string> dataSourceConnectionKinds;

    // New lists: the built-in kinds followed by the plugin kinds.
    std::vector<std::string> allActionKinds() const;
    std::vector<std::string> allDataSourceKinds() const;

    // pluginFieldsUnion of each table.
    std::vector<boost::json::object> actionFieldsUnion() const;
    std::vector<boost::json::object> sourceFieldsUnion() const;
};

// Copies of the field definitions of all kinds of a table, kinds in table
// order and fields in list order, keeping the first definition of each id
// (ids compared by their text form, as plugins may write any JSON there).
std::vector<boost::json::object> pluginFieldsUnion(const KindFieldTable& table);

// The kinds whose field list has a field with this id (by text form), or
// none when no kind has one; never an empty set.
namespace detail {
std::optional<std::set<std::string>> pluginFieldOwners(const KindFieldTable& table, std::string_view fieldId);
}  // namespace detail

}  // namespace quorvel::types
