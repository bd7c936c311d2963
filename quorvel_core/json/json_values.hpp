#pragma once

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>

namespace quorvel::json {

// A JSON string holding the text.
inline boost::json::value jsonText(std::string_view text) { return boost::json::string_view(text.data(), text.size()); }
// The same, allocated from `storage`: put into a container of that storage
// it is moved, not copied.
inline boost::json::value jsonText(std::string_view text, boost::json::storage_ptr storage) {
    return boost::json::value(boost::json::string_view(text.data(), text.size()), std::move(storage));
}

// The number as an integer when it is a whole one a double holds exactly
// (below 2^53), else as a real: how bundles store coordinates and sizes.
inline boost::json::value integerIfWhole(double number) {
    constexpr double kExactIntegers = 9007199254740992.0;
    if (std::trunc(number) == number && std::fabs(number) < kExactIntegers) return static_cast<std::int64_t>(number);
    return number;
}

// Sets `key` to `value`, in place when the key is there. operator[] makes
// room for a new key before it looks, so on an object whose every slot is
// taken it reallocates the whole object even to replace a value.
inline void setValue(boost::json::object& object, std::string_view key, boost::json::value value) {
    if (boost::json::value* existing = object.if_contains(key)) {
        *existing = std::move(value);
        return;
    }
    object.emplace(key, std::move(value));
}

// The value under `key`, or nullptr when the key is absent or null: JSON null
// counts as an absent key, so documents written by tools that emit null for
// "unset" read the same. presentOrNull is the same rule for a value already found.
inline const boost::json::value* presentOrNull(const boost::json::value* value) {
    return value == nullptr || value->is_null() ? nullptr : value;
}
inline const boost::json::value* presentValue(const boost::json::object& doc, std::string_view key) {
    return presentOrNull(doc.if_contains(key));
}

}  // namespace quorvel::json
