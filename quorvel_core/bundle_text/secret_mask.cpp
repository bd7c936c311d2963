#include "quorvel_core/bundle_text/secret_mask.hpp"

#include "quorvel_core/fields/hidden_value.hpp"
#include "quorvel_core/json/text_form.hpp"

namespace quorvel::bundle_text {
namespace {

namespace bj = boost::json;

bool isSecretCard(const bj::object& record) {
    const bj::value* typeId = record.if_contains("typeId");
    return typeId && typeId->is_string() && typeId->get_string() == "secret";
}

// An empty or null cipher is left as it is, so the reader can tell that no
// secret is stored.
void hideCipher(bj::object& values) {
    if (json::textFormOr(values, "cipher", "").empty()) return;
    values["cipher"] = fields::kHiddenValueMark;
}

void maskInPlace(bj::value& value);

void maskRecord(bj::object& record) {
    if (bj::value* children = record.if_contains("children")) maskInPlace(*children);
    if (!isSecretCard(record)) return;
    if (bj::value* values = record.if_contains("values"); values && values->is_object()) hideCipher(values->get_object());
}

void maskInPlace(bj::value& value) {
    if (bj::array* list = value.if_array()) {
        for (bj::value& element : *list) maskInPlace(element);
        return;
    }
    if (bj::object* record = value.if_object()) maskRecord(*record);
}

}  // namespace

bj::value maskSecrets(bj::value value) {
    maskInPlace(value);
    return value;
}

}  // namespace quorvel::bundle_text
