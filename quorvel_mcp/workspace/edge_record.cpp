/*
 * Turns the arguments of a tool call into one edge record, setting fixed drawing defaults and
 * copying the optional texts just when they are given.
 */
#include "quorvel_mcp/workspace/edge_record.hpp"

#include "quorvel_core/bundle/record_id.hpp"
#include "quorvel_mcp/tool_arguments.hpp"

#include <string_view>

namespace quorvel::mcp {

namespace bj = boost::json;

bj::object newEdgeRecord(const bj::object& arguments) {
    const std::string start = args::named(arguments, "start");
    bj::object record;
    // The namespace is the text before the first "::", so "global::a" gives "global". Without a
    // "::", find returns npos and the whole start text becomes the namespace.
    record["namespace"] = start.substr(0, start.find("::"));
    record["id"] = bundle::recordId("mcp-e");
    // Edges carry node geometry keys so that every record reads alike; the
    // loader ignores them.
    for (const std::string_view geometry : {"x", "y", "width", "height", "zIndex"}) record[geometry] = 0;
    record["visible"] = true;
    record["type"] = "edge";
    record["start"] = start;
    record["end"] = args::named(arguments, "end");
    record["kind"] = "bezier";
    record["role"] = args::text(arguments, "role", "data");
    record["arrow"] = true;
    for (const std::string_view optional : {"endField", "startField", "label"}) {
        if (args::given(arguments, optional)) record[optional] = args::text(arguments, optional);
    }
    return record;
}

}  // namespace quorvel::mcp
