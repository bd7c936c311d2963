/*
 * Reads a node type document through a stored pointer and checks JSON types only when a key is
 * read. The scalar accessors go through TypeDocReader; the field accessors share fieldsArray,
 * which treats a missing or null list as none and throws for any other non-array. The FieldDef
 * views point into the document's array, so adding or removing fields makes them stale.
 */
#include "quorvel_core/types/node_type.hpp"

#include "quorvel_core/types/type_doc_error.hpp"

namespace quorvel::types {

namespace bj = boost::json;

namespace {

constexpr std::string_view kOwner = "node type";

bj::object& fieldObject(bj::value& element, std::size_t index) {
    if (!element.is_object()) throwWrongType(kOwner, "fields[" + std::to_string(index) + "]", "an object", element);
    return element.get_object();
}

}  // namespace

std::string NodeType::id() const { return TypeDocReader(*raw_, kOwner).text("id", ""); }

std::optional<std::string> NodeType::name() const { return TypeDocReader(*raw_, kOwner).optionalText("name"); }

std::optional<std::string> NodeType::extendsId() const { return TypeDocReader(*raw_, kOwner).optionalText("extends"); }

const bj::object* NodeType::execPorts() const { return TypeDocReader(*raw_, kOwner).object("execPorts"); }

std::optional<std::string> NodeType::compute() const { return TypeDocReader(*raw_, kOwner).optionalText("compute"); }

std::optional<std::string> NodeType::outputField() const { return TypeDocReader(*raw_, kOwner).optionalText("outputField"); }

bj::array* NodeType::fieldsArray() const {
    bj::value* fields = raw_->if_contains("fields");
    if (fields == nullptr || fields->is_null()) return nullptr;
    if (!fields->is_array()) throwWrongType(kOwner, "fields", "an array", *fields);
    return &fields->get_array();
}

std::vector<FieldDef> NodeType::fields() const {
    std::vector<FieldDef> views;
    bj::array* fields = fieldsArray();
    if (fields == nullptr) return views;
    views.reserve(fields->size());
    // The index goes into the error text: a number standing third in the list is reported as
    // fields[2].
    for (std::size_t i = 0; i < fields->size(); ++i) views.emplace_back(fieldObject((*fields)[i], i));
    return views;
}

// May write to the document although it is const. Storing the new key can move the document's
// other values, so references into the document should be taken after this call.
bj::array& NodeType::rawFields() const {
    if (bj::array* fields = fieldsArray()) return *fields;
    // operator[] keeps the key's place when it holds null and appends it otherwise.
    bj::value& stored = (*raw_)["fields"];
    stored = bj::array();
    return stored.get_array();
}

std::optional<FieldDef> NodeType::field(std::string_view id) const {
    // Views of the whole list are built first, so a non-object element throws even when it stands
    // behind the match.
    for (const FieldDef& field : fields()) {
        if (field.id() == id) return field;
    }
    return std::nullopt;
}

std::string outputFieldOf(const NodeType& type) { return type.outputField().value_or("value"); }

// Tests presence only: a `compute` of the wrong JSON type counts as computed here, while compute()
// throws for it.
bool isComputed(const NodeType& type) { return json::presentValue(type.raw(), "compute") != nullptr; }

}  // namespace quorvel::types
