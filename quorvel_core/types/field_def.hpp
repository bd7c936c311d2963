#pragma once

#include <boost/json/object.hpp>

#include <optional>
#include <string>

namespace quorvel::types {

// A view over one field definition of a node type: reads the JSON object on
// every access and applies the defaults there, so an edit of the object shows
// at once and changes made through raw() land in the type document.
//
// Lifetime: the view stores a pointer and owns nothing. It stays valid while
// the object lives at the same address; growing or shrinking the `fields`
// array that holds it (or destroying the type document) invalidates it.
// Accessors throw TypeDocError when a key holds a value of the wrong JSON type.
class FieldDef {
public:
    explicit FieldDef(boost::json::object& raw) : raw_(&raw) {}

    boost::json::object& raw() const { return *raw_; }

    std::string id() const;                   // "" when absent
    std::optional<std::string> name() const;  // the label; callers show id() without one
    std::string kind() const;                 // "string" when absent
    std::optional<std::string> layout() const;
    std::string flowLayout() const;  // "row" when layout is "row", else "column"
    bool panelOnly() const;
    bool expandedOnly() const;
    bool sparse() const;
    const boost::json::value* defaultValue() const;  // nullptr when absent

private:
    boost::json::object* raw_;
};

}  // namespace quorvel::types
