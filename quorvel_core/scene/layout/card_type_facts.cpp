/*
 * Fills the per-type facts lazily: each getter hands its read to a ReadOnce, which runs it on the
 * first call and returns the kept result afterwards.
 */
#include "quorvel_core/scene/layout/card_type_facts.hpp"

#include "quorvel_core/fields/field_visibility.hpp"

namespace quorvel::scene::layout {

std::vector<FieldFacts>& TypeFacts::fields() {
    return fields_.get([this] {
        std::vector<FieldFacts> facts;
        for (const types::FieldDef& def : type_.fields()) facts.emplace_back(def);
        return facts;
    });
}

bool TypeFacts::fixedHeight() {
    return fixedHeight_.get([this] {
        const boost::json::value* autoHeight = type_.raw().if_contains("autoHeight");
        // A missing or non-bool `autoHeight` leaves the height automatic; only an explicit false
        // fixes it.
        return autoHeight != nullptr && autoHeight->is_bool() && !autoHeight->get_bool();
    });
}

bool TypeFacts::hidesFields() {
    return hidesFields_.get([this] { return fields::hidesFields(type_); });
}

TypeFacts& TypeFactsCache::of(const types::NodeType& type) {
    // Keyed by the document's address, so separate NodeType objects over one document share an
    // entry. References into an unordered_map survive later insertions.
    return facts_.try_emplace(&type.raw(), type).first->second;
}

}  // namespace quorvel::scene::layout
