/*
 * Reads lists of JSON objects out of a record, as pointers or as points. points() goes through
 * objects(), which passes each element to elementObject(), so both throw the same SceneDocError at
 * the first element that is not an object.
 */
#include "quorvel_core/scene/model/record_reader.hpp"

namespace quorvel::scene::detail {

using geometry::Point;

namespace bj = boost::json;

std::vector<const bj::object*> RecordReader::objects(Key key) const {
    std::vector<const bj::object*> elements;
    const bj::array* list = array(key);
    if (list == nullptr) return elements;
    elements.reserve(list->size());
    // The pointers lead into the record's own list, so they hold only while that list is alive and
    // unchanged.
    for (std::size_t i = 0; i < list->size(); ++i) elements.push_back(&elementObject((*list)[i], owner(), key.name(), i));
    return elements;
}

std::vector<Point> RecordReader::points(Key key) const {
    std::vector<Point> points;
    for (const bj::object* element : objects(key)) {
        const RecordReader point(*element, "point");
        points.push_back(Point{point.number("x", 0), point.number("y", 0)});
    }
    return points;
}

const bj::object& elementObject(const bj::value& element, std::string_view owner, std::string_view list,
                                std::size_t index) {
    if (!element.is_object()) {
        json::throwWrongType<SceneDocError>(owner, json::quotedKey(list) + " element " + std::to_string(index),
                                            "an object", element);
    }
    return element.get_object();
}

bj::object& elementObject(bj::value& element, std::string_view owner, std::string_view list, std::size_t index) {
    // The const view picks the const overload for the check; passing `element` itself would call
    // this function again without end.
    const bj::value& readOnly = element;
    elementObject(readOnly, owner, list, index);
    return element.get_object();
}

}  // namespace quorvel::scene::detail
