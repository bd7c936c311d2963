#include "quorvel_mcp/mcp_error.hpp"
#include "quorvel_mcp/tools/edit_tools.hpp"
#include "quorvel_mcp/tools/local_coordinate.hpp"
#include "quorvel_mcp/tools/node_record.hpp"
#include "quorvel_mcp/tools/patch_objects.hpp"
#include "quorvel_mcp/tools/slot_field.hpp"
#include "quorvel_mcp/tools/tool_arguments.hpp"
#include "quorvel_core/io/bundle_tree.hpp"
#include "quorvel_core/json/text_form.hpp"

namespace quorvel::mcp::edit_tools {
namespace {

namespace bj = boost::json;

bool isCard(const bj::object& record) {
    const bj::value* type = record.if_contains("type");
    return type && type->is_string() && type->get_string() == "typed";
}

// A card holds children only in the slot of one of its fields.
std::string slotIn(const bj::object& bundle, const bj::object& card, const std::string& cardKey,
                   const bj::object& record, const bj::object& arguments) {
    const std::string field = args::text(arguments, "field");
    if (!field.empty()) return field;
    const bool childIsCard = record.contains("typeId");
    const std::string childTypeId = childIsCard ? json::textFormOf(record, "typeId") : "";
    if (auto slot = slotFieldFor(bundle, json::textFormOf(card, "typeId"), childTypeId)) return *slot;
    const std::string childType = json::textFormOf(record, childIsCard ? "typeId" : "type");
    throw McpError("у карточки " + cardKey + " нет слота для " + childType + " — задайте field");
}

// The record goes under a group or a card; its world position becomes one
// relative to the parent.
void placeUnder(const bj::object& bundle, const std::string& parentKey, const bj::object& arguments,
                bj::object& record) {
    const bj::object* parent = io::findNode(bundle, parentKey);
    if (!parent) throw McpError("нет группы " + parentKey);
    if (isCard(*parent)) record["fieldId"] = slotIn(bundle, *parent, parentKey, record, arguments);
    const io::WorldPoint origin = *io::worldOriginOf(*io::treeOf(bundle), parentKey);
    record["x"] = localCoordinate(record["x"], origin.x);
    record["y"] = localCoordinate(record["y"], origin.y);
}

}  // namespace

boost::asio::awaitable<std::string> addNode(ToolContext& context, const bj::object& arguments) {
    const std::string ws = args::named(arguments, "ws");
    const bj::object bundle = co_await context.bundles._bundle(ws);
    bj::object record = newNodeRecord(arguments);
    const std::string parentKey = args::text(arguments, "parent");
    if (!parentKey.empty()) placeUnder(bundle, parentKey, arguments, record);
    const std::string key = io::nodeKey(record);
    const bj::object patch = upsertPatch(parentKey, std::move(record));
    co_await context.bundles._patch(ws, patch);
    co_return key;
}

}  // namespace quorvel::mcp::edit_tools
