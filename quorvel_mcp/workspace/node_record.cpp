/*
 * Builds the JSON record of a new node from a tool call's arguments. newNodeRecord chooses between
 * a card and a plain shape, sets the default size by that choice, and has cardValues assemble the
 * values of a card; numberOr supplies positions and sizes with their fallbacks.
 */
#include "quorvel_mcp/workspace/node_record.hpp"

#include "quorvel_core/bundle/record_id.hpp"
#include "quorvel_mcp/mcp_error.hpp"
#include "quorvel_mcp/tool_arguments.hpp"

#include <boost/json/array.hpp>

#include <cstdint>

namespace quorvel::mcp {
namespace {

namespace bj = boost::json;

// A number argument as the assistant wrote it (an integer stays an integer).
bj::value numberOr(const bj::object& arguments, std::string_view name, std::int64_t fallback) {
    const bj::value* given = args::number(arguments, name);
    return given ? *given : bj::value(fallback);
}

// The card's name goes into its values too, unless the values name it already.
bj::object cardValues(const bj::object& arguments) {
    const bj::value* given = arguments.if_contains("values");
    // Values that are absent or not an object both end up as a null pointer here and count as no
    // values.
    const bj::object* values = given ? given->if_object() : nullptr;
    bj::object out;
    // The name is written first so that it leads the values. A "name" key already in the values
    // wins, whatever it holds.
    if (args::given(arguments, "name") && !(values && values->contains("name")))
        out["name"] = args::text(arguments, "name");
    if (values) {
        for (const auto& entry : *values) out[entry.key()] = entry.value();
    }
    return out;
}

}  // namespace

bj::object newNodeRecord(const bj::object& arguments) {
    const std::string typeId = args::text(arguments, "typeId");
    const std::string shape = args::text(arguments, "shape");
    if (typeId.empty() && shape.empty()) throw McpError("нужен typeId или shape");
    const bool card = !typeId.empty();

    bj::object record;
    record["namespace"] = "global";
    record["id"] = bundle::recordId("mcp-");
    if (args::given(arguments, "name")) record["name"] = args::text(arguments, "name");
    record["x"] = numberOr(arguments, "x", 0);
    record["y"] = numberOr(arguments, "y", 0);
    record["width"] = numberOr(arguments, "width", card ? 240 : 160);
    record["height"] = numberOr(arguments, "height", card ? 120 : 80);
    record["zIndex"] = 0;
    record["visible"] = true;
    // The branches read different arguments: "text" has no effect on a card, and "values" has none
    // on a shape.
    if (card) {
        record["type"] = "typed";
        record["typeId"] = typeId;
        record["values"] = cardValues(arguments);
    } else {
        record["type"] = shape;
        if (args::given(arguments, "text")) record["text"] = args::text(arguments, "text");
    }
    record["children"] = bj::array();
    return record;
}

}  // namespace quorvel::mcp
