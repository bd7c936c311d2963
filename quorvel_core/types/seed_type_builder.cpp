/*
 * Builds field and type documents through chained setters that return the same builder. A Field's
 * document is copied when it is added to a SeedType, so later changes to the Field do not reach
 * the type. The parts stay separate until build() joins them: id, name and behaviour keys first,
 * then the look, then the fields.
 */
#include "quorvel_core/types/seed_type_builder.hpp"

namespace quorvel::types::seed {

Field::Field(std::string_view id, std::string_view name, std::string_view kind)
    : doc_{{"id", id}, {"name", name}, {"kind", kind}} {}

// Setting a key again replaces its value but keeps its first place in the key order.
Field& Field::set(std::string_view key, bj::value value) {
    doc_[key] = std::move(value);
    return *this;
}

Field& Field::childTypeIds(std::initializer_list<std::string_view> typeIds) {
    bj::array ids;
    for (std::string_view typeId : typeIds) ids.emplace_back(typeId);
    return set("childTypeIds", std::move(ids));
}

Field subnodes(std::string_view id, std::string_view name, std::initializer_list<std::string_view> childTypeIds) {
    Field slot(id, name, "subnodes");
    slot.childTypeIds(childTypeIds);
    return slot;
}

// The look holds string views, so the colour texts must stay alive until the last build().
SeedType::SeedType(std::string_view id, std::string_view name, const Look& look)
    : keys_{{"id", id}, {"name", name}}, look_(look) {}

SeedType& SeedType::set(std::string_view key, bj::value value) {
    keys_[key] = std::move(value);
    return *this;
}

SeedType& SeedType::field(const Field& field) {
    fields_.emplace_back(field.doc());
    return *this;
}

SeedType& SeedType::fields(const std::vector<Field>& fields) {
    for (const Field& each : fields) field(each);
    return *this;
}

bj::object SeedType::build() const {
    // Works on a copy of the keys, so the builder can be extended and built again.
    bj::object doc = keys_;
    doc["fill"] = look_.fill;
    doc["stroke"] = look_.stroke;
    doc["titleFill"] = look_.titleFill;
    doc["textColor"] = look_.textColor;
    doc["radius"] = look_.radius;
    doc["fields"] = fields_;
    return doc;
}

std::vector<Field> outcomePair() { return {Field("ok", "bool").config(), Field("error", "text").config()}; }

std::vector<Field> panelOutcomePair() {
    return {Field("ok", "bool").config().panel(), Field("error", "text").config().panel()};
}

Field valueTypeField() { return Field("vtype", "type", "string").config().options(kValueTypes).defaultValue("auto"); }

}  // namespace quorvel::types::seed
