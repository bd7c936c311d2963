#pragma once

#include "quorvel_core/geometry/point.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::scene::detail {

// Typed reads of the keys of one bundle record. JSON null counts as an
// absent key. A present value of the wrong JSON type throws SceneDocError
// naming `owner` ("node record", "edge record", "bundle") and the key.
class RecordReader {
public:
    RecordReader(const boost::json::object& record, std::string_view owner) : record_(record), owner_(owner) {}

    const boost::json::object& record() const { return record_; }

    std::optional<std::string> optionalText(std::string_view key) const;
    std::string text(std::string_view key, std::string_view fallback) const;
    double number(std::string_view key, double fallback) const;
    bool boolean(std::string_view key, bool fallback) const;

    // True only for the JSON value true; any other value is false, never an error.
    bool flag(std::string_view key) const;

    // The object or list under `key`, or nullptr when absent or null.
    const boost::json::object* object(std::string_view key) const;
    const boost::json::array* array(std::string_view key) const;

    // The elements of the list under `key`, each of which must be an object;
    // empty when absent or null.
    std::vector<const boost::json::object*> objects(std::string_view key) const;

    // The list under `key` read as point objects ({x, y}, each 0 when absent).
    std::vector<geometry::Point> points(std::string_view key) const;

private:
    const boost::json::value* present(std::string_view key) const;

    const boost::json::object& record_;
    std::string_view owner_;
};

// The element as an object; throws SceneDocError naming the list and the
// element's index otherwise.
const boost::json::object& elementObject(const boost::json::value& element, std::string_view owner,
                                         std::string_view list, std::size_t index);
boost::json::object& elementObject(boost::json::value& element, std::string_view owner, std::string_view list,
                                   std::size_t index);

}  // namespace quorvel::scene::detail
