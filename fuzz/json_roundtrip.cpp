// Whatever the JSON reader takes, the writer writes back, compact and
// pretty, as text that reads as the same value and writes the same bytes
// again: stored bundles survive any number of read-write cycles unchanged.
// The one change allowed is the documented one: a number beyond the range of
// a double reads as infinite, which has no JSON form and is written as null.
#include "fuzz_check.hpp"

#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

namespace bj = boost::json;
using namespace quorvel;

// The value as the writer can give it back: non-finite reals become null.
bj::value writable(const bj::value& value) {
    if (value.is_double() && !std::isfinite(value.get_double())) return nullptr;
    if (const bj::array* list = value.if_array()) {
        bj::array out;
        for (const bj::value& item : *list) out.push_back(writable(item));
        return out;
    }
    if (const bj::object* object = value.if_object()) {
        bj::object out;
        for (const auto& [key, item] : *object) out[key] = writable(item);
        return out;
    }
    return value;
}

void checkRereads(const bj::value& value, const std::string& compact, const std::string& pretty,
                  const std::string& written) {
    bj::value again;
    FUZZ_CHECK(json::tryParseJson(written, again));
    FUZZ_CHECK(again == value);
    FUZZ_CHECK(json::toJson(again) == compact);
    FUZZ_CHECK(json::toPrettyJson(again) == pretty);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    bj::value value;
    if (!json::tryParseJson(text, value)) return 0;
    const std::string compact = json::toJson(value);
    const std::string pretty = json::toPrettyJson(value);
    FUZZ_CHECK(compact.find('\n') == std::string::npos);
    const bj::value expected = writable(value);
    checkRereads(expected, compact, pretty, compact);
    checkRereads(expected, compact, pretty, pretty);
    return 0;
}
