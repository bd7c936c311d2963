#pragma once

#include "quorvel_core/geometry/point.hpp"
#include "quorvel_core/json/field_reader.hpp"
#include "quorvel_core/scene/model/scene_doc_error.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <string_view>
#include <vector>

namespace quorvel::scene::detail {

// Typed reads of the keys of one bundle record (json::FieldReader): JSON null
// counts as an absent key, and a present value of the wrong JSON type throws
// SceneDocError naming `owner` ("node record", "edge record", "bundle") and
// the key.
class RecordReader : public json::FieldReader<SceneDocError> {
public:
    using FieldReader::FieldReader;

    const boost::json::object& record() const { return doc(); }

    // The elements of the list under `key`, each of which must be an object;
    // empty when absent or null.
    std::vector<const boost::json::object*> objects(std::string_view key) const;

    // The list under `key` read as point objects ({x, y}, each 0 when absent).
    std::vector<geometry::Point> points(std::string_view key) const;
};

// The element as an object; throws SceneDocError naming the list and the
// element's index otherwise.
const boost::json::object& elementObject(const boost::json::value& element, std::string_view owner,
                                         std::string_view list, std::size_t index);
boost::json::object& elementObject(boost::json::value& element, std::string_view owner, std::string_view list,
                                   std::size_t index);

}  // namespace quorvel::scene::detail
