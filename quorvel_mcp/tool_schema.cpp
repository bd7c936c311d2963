/*
 * Assembles argument schemas from small pieces: typed() and described() make single properties,
 * workspace() and nodeKey() fix the wording of shared ones, and object() combines them.
 */
#include "quorvel_mcp/tool_schema.hpp"

#include <boost/json/array.hpp>

namespace quorvel::mcp::schema {

namespace bj = boost::json;

bj::object typed(const char* type) { return bj::object{{"type", type}}; }

bj::object described(const char* type, const char* description) {
    bj::object property;
    property["type"] = type;
    property["description"] = description;
    return property;
}

bj::object workspace() { return described("string", "имя (storage key) воркспейса"); }
bj::object nodeKey() { return described("string", "ключ узла `namespace::id`"); }

bj::object object(std::initializer_list<Property> properties, std::initializer_list<const char*> required) {
    bj::object schema;
    schema["type"] = "object";
    // The reference must not be used once "required" is added, as a new key may move the storage
    // of schema.
    bj::object& map = schema["properties"].emplace_object();
    // A repeated name keeps its last schema.
    for (const auto& [name, property] : properties) map[name] = property;
    if (required.size() > 0) {
        bj::array& names = schema["required"].emplace_array();
        for (const char* name : required) names.emplace_back(name);
    }
    return schema;
}

}  // namespace quorvel::mcp::schema
