#pragma once

#include "quorvel_core/types/field_def.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::types {

// A view over one node type document. It keeps no copy: every accessor reads
// the JSON object anew, so edits to the document show at once.
//
// Lifetime: the view stores a pointer to an object owned elsewhere (a
// workspace bundle's `types` array, the list returned by seedTypes(), ...).
// It is valid while that object lives at the same address; erasing from or
// growing the array that holds the document invalidates it. Like std::span,
// constness is shallow: a const view still gives mutable access to raw().
//
// Accessors throw TypeDocError when a key they read holds a value of the wrong
// JSON type; nothing is checked in advance.
class NodeType {
public:
    explicit NodeType(boost::json::object& raw) : raw_(&raw) {}

    boost::json::object& raw() const { return *raw_; }

    std::string id() const;  // "" when absent
    std::optional<std::string> name() const;
    std::optional<std::string> extendsId() const;
    const boost::json::object* execPorts() const;  // nullptr when absent
    std::optional<std::string> compute() const;
    std::optional<std::string> outputField() const;

    // One view per element of `fields`, in order; empty without `fields`.
    std::vector<FieldDef> fields() const;

    // The `fields` array itself. When the document has none, an empty array
    // is stored first, so callers can add fields to it.
    boost::json::array& rawFields() const;

    // The first field whose id equals `id`.
    std::optional<FieldDef> field(std::string_view id) const;

private:
    boost::json::array* fieldsArray() const;

    boost::json::object* raw_;
};

// The field that receives a computed type's result: outputField or "value".
std::string outputFieldOf(const NodeType& type);

// True when the type names a computation (`compute` present and not null).
bool isComputed(const NodeType& type);

}  // namespace quorvel::types
