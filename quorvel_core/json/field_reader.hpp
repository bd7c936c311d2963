#pragma once

#include "quorvel_core/json/json_values.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::json {

// "owner: what must be expected, not kind": how a typed read names a value of
// the wrong JSON type.
std::string wrongTypeMessage(std::string_view owner, std::string_view what, std::string_view expected,
                             const boost::json::value& found);

// `"key"`, how those messages name a key.
std::string quotedKey(std::string_view key);

// Throws `Error` (an exception made from a message text) with wrongTypeMessage.
template <class Error>
[[noreturn]] void throwWrongType(std::string_view owner, std::string_view what, std::string_view expected,
                                 const boost::json::value& found) {
    throw Error(wrongTypeMessage(owner, what, expected, found));
}

// True only for the JSON value true under `key`; any other value, or none, is
// false, never an error.
bool isTrue(const boost::json::object& doc, std::string_view key);
inline bool isTrue(const boost::json::value* value) { return value != nullptr && value->is_bool() && value->get_bool(); }

// How a FieldReader finds the value under a key: a search of the object
// for each read.
class SearchedKeys {
public:
    using Key = std::string_view;

    explicit SearchedKeys(const boost::json::object& object) : object_(object) {}

    const boost::json::object& object() const { return object_; }
    const boost::json::value* find(Key key) const { return object_.if_contains(key); }
    static std::string_view name(Key key) { return key; }

private:
    const boost::json::object& object_;
};

// Strict typed reads of the keys of one JSON object that anyone may have
// written. JSON null counts as an absent key (presentValue). A present value
// of the wrong JSON type throws `Error`, naming `owner` ("node type", "edge
// record", ...) and the quoted key; a text is never read from a number.
// (json::textFormOr is the lenient read, which takes any value's text form.)
// `Keys` finds the values (SearchedKeys, or KeySlots for a reader of many
// keys of many objects); the reads are the same either way.
// Holds references: the object and the owner's text must outlive the reader.
template <class Error, class Keys = SearchedKeys>
class FieldReader {
public:
    using Key = typename Keys::Key;

    FieldReader(const boost::json::object& doc, std::string_view owner) : keys_(doc), owner_(owner) {}

    const boost::json::object& doc() const { return keys_.object(); }
    std::string_view owner() const { return owner_; }

    // The value under `key` as it is (null too); nullptr when absent.
    const boost::json::value* find(Key key) const { return keys_.find(key); }

    std::optional<std::string> optionalText(Key key) const {
        const boost::json::value* value = present(key, "a string", &boost::json::value::is_string);
        if (value == nullptr) return std::nullopt;
        return std::string(value->get_string());
    }

    std::string text(Key key, std::string_view fallback) const {
        std::optional<std::string> value = optionalText(key);
        return value ? std::move(*value) : std::string(fallback);
    }

    double number(Key key, double fallback) const {
        const boost::json::value* value = present(key, "a number", &boost::json::value::is_number);
        return value == nullptr ? fallback : value->to_number<double>();
    }

    bool boolean(Key key, bool fallback) const {
        const boost::json::value* value = present(key, "a boolean", &boost::json::value::is_bool);
        return value == nullptr ? fallback : value->get_bool();
    }

    bool flag(Key key) const { return isTrue(keys_.find(key)); }

    // The object or list under `key`, or nullptr when absent or null.
    const boost::json::object* object(Key key) const {
        const boost::json::value* value = present(key, "an object", &boost::json::value::is_object);
        return value == nullptr ? nullptr : &value->get_object();
    }
    const boost::json::array* array(Key key) const {
        const boost::json::value* value = present(key, "a list", &boost::json::value::is_array);
        return value == nullptr ? nullptr : &value->get_array();
    }

    // Throws Error for `found` under the document's owner; `what` names the
    // place as the message shows it.
    [[noreturn]] void wrongType(std::string_view what, std::string_view expected,
                                const boost::json::value& found) const {
        throwWrongType<Error>(owner_, what, expected, found);
    }

private:
    // The value under `key` when present; throws when it is not what `holds` accepts.
    const boost::json::value* present(Key key, std::string_view expected,
                                      bool (boost::json::value::*holds)() const noexcept) const {
        const boost::json::value* value = presentOrNull(keys_.find(key));
        if (value != nullptr && !(value->*holds)()) wrongType(quotedKey(Keys::name(key)), expected, *value);
        return value;
    }

    Keys keys_;
    std::string_view owner_;
};

}  // namespace quorvel::json
