/*
 * Puts a mark in place of hidden values throughout a tree of records, changing the value it was
 * given and returning it. Lists and records take turns in the recursion: a list passes on each
 * element, a record masks its children and then its own values.
 */
#include "quorvel_core/bundle_text/secret_mask.hpp"

#include "quorvel_core/fields/hidden_value.hpp"
#include "quorvel_core/json/text_form.hpp"

namespace quorvel::bundle_text {
namespace {

namespace bj = boost::json;

std::string_view typeIdOf(const bj::object& record) {
    // The view points into the record's own string; it stays valid while hideValues runs, since
    // that changes only the entries of "values".
    const bj::value* typeId = record.if_contains("typeId");
    return typeId && typeId->is_string() ? std::string_view(typeId->get_string()) : std::string_view();
}

// An empty or null value is left as it is, so the reader can tell that no
// secret is stored.
void hideValues(std::string_view typeId, bj::object& values) {
    for (auto& entry : values) {
        if (!fields::isHiddenValue(typeId, entry.key())) continue;
        if (entry.value().is_null() || json::textForm(entry.value()).empty()) continue;
        entry.value() = fields::kHiddenValueMark;
    }
}

void maskInPlace(bj::value& value);

void maskRecord(bj::object& record) {
    if (bj::value* children = record.if_contains("children")) maskInPlace(*children);
    if (bj::value* values = record.if_contains("values"); values && values->is_object()) {
        hideValues(typeIdOf(record), values->get_object());
    }
}

void maskInPlace(bj::value& value) {
    if (bj::array* list = value.if_array()) {
        for (bj::value& element : *list) maskInPlace(element);
        return;
    }
    // Text, numbers and nulls fall through unchanged.
    if (bj::object* record = value.if_object()) maskRecord(*record);
}

}  // namespace

bj::value maskSecrets(bj::value value) {
    maskInPlace(value);
    return value;
}

}  // namespace quorvel::bundle_text
