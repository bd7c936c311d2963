#include "quorvel_core/scene/model/record_reader.hpp"

#include "quorvel_core/scene/model/scene_doc_error.hpp"

namespace quorvel::scene::detail {

using geometry::Point;

namespace bj = boost::json;

namespace {

[[noreturn]] void throwWrongType(std::string_view owner, std::string_view what, std::string_view expected,
                                 const bj::value& found) {
    std::string message(owner);
    message += ": ";
    message += what;
    message += " must be ";
    message += expected;
    message += ", not ";
    message += bj::to_string(found.kind());
    throw SceneDocError(message);
}

std::string quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

}  // namespace

const bj::value* RecordReader::present(std::string_view key) const {
    const bj::value* value = record_.if_contains(key);
    if (value == nullptr || value->is_null()) return nullptr;
    return value;
}

std::optional<std::string> RecordReader::optionalText(std::string_view key) const {
    const bj::value* value = present(key);
    if (value == nullptr) return std::nullopt;
    if (!value->is_string()) throwWrongType(owner_, quoted(key), "a string", *value);
    return std::string(value->get_string());
}

std::string RecordReader::text(std::string_view key, std::string_view fallback) const {
    std::optional<std::string> value = optionalText(key);
    return value ? std::move(*value) : std::string(fallback);
}

double RecordReader::number(std::string_view key, double fallback) const {
    const bj::value* value = present(key);
    if (value == nullptr) return fallback;
    switch (value->kind()) {
        case bj::kind::int64: return static_cast<double>(value->get_int64());
        case bj::kind::uint64: return static_cast<double>(value->get_uint64());
        case bj::kind::double_: return value->get_double();
        default: throwWrongType(owner_, quoted(key), "a number", *value);
    }
}

bool RecordReader::boolean(std::string_view key, bool fallback) const {
    const bj::value* value = present(key);
    if (value == nullptr) return fallback;
    if (!value->is_bool()) throwWrongType(owner_, quoted(key), "a boolean", *value);
    return value->get_bool();
}

bool RecordReader::flag(std::string_view key) const {
    const bj::value* value = record_.if_contains(key);
    return value != nullptr && value->is_bool() && value->get_bool();
}

const bj::object* RecordReader::object(std::string_view key) const {
    const bj::value* value = present(key);
    if (value == nullptr) return nullptr;
    if (!value->is_object()) throwWrongType(owner_, quoted(key), "an object", *value);
    return &value->get_object();
}

const bj::array* RecordReader::array(std::string_view key) const {
    const bj::value* value = present(key);
    if (value == nullptr) return nullptr;
    if (!value->is_array()) throwWrongType(owner_, quoted(key), "a list", *value);
    return &value->get_array();
}

std::vector<const bj::object*> RecordReader::objects(std::string_view key) const {
    std::vector<const bj::object*> elements;
    const bj::array* list = array(key);
    if (list == nullptr) return elements;
    elements.reserve(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) elements.push_back(&elementObject((*list)[i], owner_, key, i));
    return elements;
}

std::vector<Point> RecordReader::points(std::string_view key) const {
    std::vector<Point> points;
    for (const bj::object* element : objects(key)) {
        const RecordReader point(*element, "point");
        points.push_back(Point{point.number("x", 0), point.number("y", 0)});
    }
    return points;
}

const bj::object& elementObject(const bj::value& element, std::string_view owner, std::string_view list,
                                std::size_t index) {
    if (!element.is_object())
        throwWrongType(owner, quoted(list) + " element " + std::to_string(index), "an object", element);
    return element.get_object();
}

bj::object& elementObject(bj::value& element, std::string_view owner, std::string_view list, std::size_t index) {
    const bj::value& readOnly = element;
    elementObject(readOnly, owner, list, index);
    return element.get_object();
}

}  // namespace quorvel::scene::detail
