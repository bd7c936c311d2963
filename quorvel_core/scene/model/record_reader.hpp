#pragma once

#include "quorvel_core/geometry/point.hpp"
#include "quorvel_core/json/field_reader.hpp"
#include "quorvel_core/json/key_slots.hpp"
#include "quorvel_core/scene/model/scene_doc_error.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <array>
#include <string_view>
#include <vector>

namespace quorvel::scene::detail {

// Every key that loading reads of a bundle, its node and edge records and
// their points.
inline constexpr std::array kRecordKeyNames = std::to_array<std::string_view>({
    // the bundle
    "types", "layers", "tree", "edges",
    // every node record
    "namespace", "id", "name", "x", "y", "width", "height", "zIndex", "type", "children", "z", "visible", "fieldId",
    "hasInput", "hasOutput", "collapsed", "layer", "hAttach", "vAttach", "rotation", "customPorts",
    // groups
    "frame", "autoGrow", "contactSheet", "preset", "landscape", "grid", "margin", "paper", "layout", "gap", "pad",
    // cards, links and mirrors
    "typeId", "values", "compactView", "showFieldPorts", "targetKey",
    // shapes
    "text", "style", "glyph", "points", "svg",
    // edge records
    "start", "end", "startField", "endField", "startAnchor", "endAnchor", "kind", "role", "arrow", "arrowStart",
    "dash", "waypoints", "color", "strokeWidth", "label", "laneMode",
});

// Typed reads of the keys of one bundle record (json::FieldReader): JSON null
// counts as an absent key, and a present value of the wrong JSON type throws
// SceneDocError naming `owner` ("node record", "edge record", "bundle") and
// the key. The record's keys are looked up once, in one walk over it, when
// the reader is made: a load reads some 25 keys of each of many records.
class RecordReader : public json::FieldReader<SceneDocError, json::KeySlots<kRecordKeyNames>> {
public:
    using FieldReader::FieldReader;

    const boost::json::object& record() const { return doc(); }

    // The elements of the list under `key`, each of which must be an object;
    // empty when absent or null.
    std::vector<const boost::json::object*> objects(Key key) const;

    // The list under `key` read as point objects ({x, y}, each 0 when absent).
    std::vector<geometry::Point> points(Key key) const;
};

// The element as an object; throws SceneDocError naming the list and the
// element's index otherwise.
const boost::json::object& elementObject(const boost::json::value& element, std::string_view owner,
                                         std::string_view list, std::size_t index);
boost::json::object& elementObject(boost::json::value& element, std::string_view owner, std::string_view list,
                                   std::size_t index);

}  // namespace quorvel::scene::detail
