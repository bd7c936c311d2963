/*
 * Finds the field of a parent type that can hold a child of a given type. The parent's document is
 * looked up first in the bundle's own types and then in the seed catalog, and its fields are
 * searched in order for a slot that accepts the child.
 */
#include "quorvel_core/fields/slot_field.hpp"

#include "quorvel_core/json/text_form.hpp"
#include "quorvel_core/types/catalog/seed_types.hpp"

#include <algorithm>

namespace quorvel::fields {
namespace {

namespace bj = boost::json;

const bj::object* typeWithId(const bj::array& types, std::string_view id) {
    for (const auto& entry : types) {
        const bj::object* type = entry.if_object();
        // The first match wins when two types share an id. The pointer leads into the array passed
        // in and is valid only while that array is unchanged.
        if (type && json::textFormOf(*type, "id") == id) return type;
    }
    return nullptr;
}

const bj::array& seedCatalog() {
    // Built once and kept for the life of the process, so pointers into it stay valid after the
    // call.
    static const bj::array catalog = types::seedTypes();
    return catalog;
}

const bj::object* typeDocument(const bj::object& bundle, std::string_view id) {
    const bj::value* own = bundle.if_contains("types");
    if (own && own->is_array()) {
        // A bundle type replaces the seed type of the same id completely: if it has no slot for
        // the child, the seed type is not tried.
        if (const bj::object* type = typeWithId(own->get_array(), id)) return type;
    }
    return typeWithId(seedCatalog(), id);
}

bool isSlot(const bj::object& field) {
    const bj::value* kind = field.if_contains("kind");
    return kind && kind->is_string() && kind->get_string() == "subnodes";
}

bool takesChild(const bj::object& field, std::string_view childTypeId) {
    const bj::value* allowed = field.if_contains("childTypeIds");
    // A missing or empty list, or one that is not an array, puts no limit on the child.
    if (!allowed || !allowed->is_array() || allowed->get_array().empty()) return true;
    const bj::array& ids = allowed->get_array();
    return std::any_of(ids.begin(), ids.end(), [&](const bj::value& id) { return json::textForm(id) == childTypeId; });
}

}  // namespace

std::optional<std::string> slotFieldFor(const bj::object& bundle, std::string_view parentTypeId,
                                        std::string_view childTypeId) {
    const bj::object* type = typeDocument(bundle, parentTypeId);
    const bj::value* fields = type ? type->if_contains("fields") : nullptr;
    if (!fields || !fields->is_array()) return std::nullopt;
    for (const auto& entry : fields->get_array()) {
        const bj::object* field = entry.if_object();
        // With several suitable slots the earliest in the type's field order is taken, so
        // reordering the fields can change where a child goes.
        if (field && isSlot(*field) && takesChild(*field, childTypeId)) return json::textFormOf(*field, "id");
    }
    return std::nullopt;
}

}  // namespace quorvel::fields
