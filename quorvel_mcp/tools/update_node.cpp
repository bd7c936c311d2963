#include "quorvel_mcp/tool_schema.hpp"
#include "quorvel_core/bundle/bundle_tree.hpp"
#include "quorvel_core/bundle/local_coordinate.hpp"
#include "quorvel_core/bundle/patch_objects.hpp"
#include "quorvel_mcp/tool_arguments.hpp"
#include "quorvel_mcp/tools/tools.hpp"

#include <boost/json/array.hpp>

namespace quorvel::mcp::tools {
namespace {

namespace bj = boost::json;

// A given key replaces the old value where it stands; a new key goes last;
// nothing is removed.
void mergeValues(bj::object& node, const bj::object& arguments) {
    const bj::value* given = arguments.if_contains("values");
    if (!given || !given->is_object()) return;
    const bj::value* old = node.if_contains("values");
    bj::object merged = old && old->is_object() ? old->get_object() : bj::object();
    for (const auto& entry : given->get_object()) merged[entry.key()] = entry.value();
    node["values"] = std::move(merged);
}

void copyTexts(bj::object& node, const bj::object& arguments) {
    for (const std::string_view key : {"name", "text"}) {
        if (args::given(arguments, key)) node[key] = args::text(arguments, key);
    }
}

void copySize(bj::object& node, const bj::object& arguments) {
    for (const std::string_view key : {"width", "height"}) {
        if (const bj::value* given = args::number(arguments, key)) node[key] = *given;
    }
}

// The assistant gives world coordinates; the node stores them relative to
// its parent, whose origin is the node's world position less its own offset.
void moveTo(bj::object& node, const bj::array& tree, std::string_view key, const bj::object& arguments) {
    const bj::value* x = args::number(arguments, "x");
    const bj::value* y = args::number(arguments, "y");
    if (!x && !y) return;
    const geometry::Point world = *bundle::worldOriginOf(tree, key);
    if (x) node["x"] = bundle::localCoordinate(*x, world.x - bundle::coordinateOf(node, "x"));
    if (y) node["y"] = bundle::localCoordinate(*y, world.y - bundle::coordinateOf(node, "y"));
}

// Values merged, name, text, size and position changed; yields "ок: " + key.
boost::asio::awaitable<ToolText> run(ToolContext& context, const bj::object& arguments) {
    const std::string ws = args::named(arguments, "ws");
    const std::string key = args::named(arguments, "key");
    const FetchedBundle fetched = co_await context.bundles.bundle(ws, BundleAccess::Parts::withoutEdges);
    const bj::object& bundle = fetched.tree;
    bj::object updated = requireNode(bundle, key);
    mergeValues(updated, arguments);
    copyTexts(updated, arguments);
    copySize(updated, arguments);
    moveTo(updated, *bundle::treeOf(bundle), key, arguments);
    // The children stay where they are stored; the patch never carries them.
    updated["children"] = bj::array();
    const bj::object patch = bundle::upsertPatch(bundle::parentKeyOf(bundle, key), std::move(updated));
    co_await context.bundles.patch(ws, patch);
    co_return "ок: " + key;
}

}  // namespace

McpTool updateNode() {
    using namespace schema;
    return {"update_node", "Изменить значения/имя/геометрию узла (values — слиянием).",
            object({{"ws", workspace()}, {"key", nodeKey()}, {"values", typed("object")}, {"name", typed("string")},
                    {"x", typed("number")}, {"y", typed("number")}, {"width", typed("number")},
                    {"height", typed("number")}},
                   {"ws", "key"}),
            &run};
}

}  // namespace quorvel::mcp::tools
