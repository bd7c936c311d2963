/*
 * Changes type documents in place, in such a way that repeating an edit leaves the result as it
 * is. A field edit looks the field up by id, then updates the match or inserts a copy of the
 * definition. An exec port edit copies the current object, changes the copy and stores it back
 * whole. Wrong JSON types met while reading are thrown before the edit writes anything.
 */
#include "quorvel_core/types/migration_steps.hpp"

#include "quorvel_core/types/type_doc_error.hpp"

#include <algorithm>
#include <array>

namespace quorvel::types::detail {

namespace bj = boost::json;

namespace {

constexpr std::string_view kOwner = "node type";

const bj::object& fieldAt(const bj::array& fields, std::size_t index) {
    const bj::value& element = fields[index];
    if (!element.is_object()) throwWrongType(kOwner, "fields[" + std::to_string(index) + "]", "an object", element);
    return element.get_object();
}

// The definition's value under `key`, null when it has none.
bj::value valueOr(const bj::object& definition, std::string_view key) {
    const bj::value* value = definition.if_contains(key);
    return value != nullptr ? *value : bj::value(nullptr);
}

void updateField(bj::object& field, const bj::object& definition) {
    field["name"] = valueOr(definition, "name");
    field["kind"] = valueOr(definition, "kind");
    for (std::string_view key : std::array<std::string_view, 3>{"config", "acceptsAny", "options"}) {
        setOrRemove(field, key, valueOr(definition, key));
    }
    // A default the field already has survives even if the definition's differs: a field holding 5
    // keeps 5, while a missing or null one takes the definition's value.
    if (json::presentValue(field, "defaultValue") == nullptr) field["defaultValue"] = valueOr(definition, "defaultValue");
}

bj::object currentExecPorts(bj::object& document) {
    const bj::object* ports = TypeDocReader(document, kOwner).object("execPorts");
    return ports != nullptr ? *ports : bj::object();
}

}  // namespace

void setOrRemove(bj::object& object, std::string_view key, const bj::value& value) {
    if (value.is_null()) {
        object.erase(key);
    } else {
        object[key] = value;
    }
}

// Stops at the first match, so elements behind it go unchecked. A field without an id reads as ""
// and therefore matches an empty `id`.
std::optional<std::size_t> fieldIndex(const bj::array& fields, std::string_view id) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (TypeDocReader(fieldAt(fields, i), "field").text("id", "") == id) return i;
    }
    return std::nullopt;
}

void ensureField(bj::array& fields, const bj::object& definition, std::optional<std::size_t> at) {
    const std::string id = TypeDocReader(definition, "field").text("id", "");
    if (std::optional<std::size_t> index = fieldIndex(fields, id)) {
        // fieldIndex has already thrown for a non-object element up to this index, so get_object
        // is valid here.
        updateField(fields[*index].get_object(), definition);
        return;
    }
    bj::object copy = definition;
    if (!copy.contains("defaultValue")) copy["defaultValue"] = nullptr;
    // With three fields, an `at` of 5 is cut to 3 and appends, while 1 inserts before the second
    // field.
    const std::size_t position = std::min(at.value_or(fields.size()), fields.size());
    fields.insert(fields.begin() + static_cast<std::ptrdiff_t>(position), std::move(copy));
}

void mergeExecPorts(bj::object& document, const bj::value* output) {
    bj::object ports = currentExecPorts(document);
    ports["input"] = true;
    // Without `output`, an entry already stored under that key stays as it was.
    if (output != nullptr) ports["output"] = *output;
    document["execPorts"] = std::move(ports);
}

void ensureExecOutput(bj::object& document) {
    bj::object ports = currentExecPorts(document);
    ports["input"] = true;
    if (json::presentValue(ports, "output") == nullptr) ports["output"] = true;
    document["execPorts"] = std::move(ports);
}

}  // namespace quorvel::types::detail
