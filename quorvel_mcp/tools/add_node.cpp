/*
 * Creates a card or shape and writes it as a patch to the workspace. The record is built from the
 * arguments first; if a parent is named, placeUnder() then finds it in the fetched tree, picks a
 * slot when the parent is a card, and rewrites the position. All of this happens before the single
 * write, so an error on the way leaves the workspace unchanged.
 */
#include "quorvel_mcp/mcp_error.hpp"
#include "quorvel_core/bundle/bundle_tree.hpp"
#include "quorvel_core/bundle/local_coordinate.hpp"
#include "quorvel_core/bundle/patch_objects.hpp"
#include "quorvel_core/fields/slot_field.hpp"
#include "quorvel_core/json/text_form.hpp"
#include "quorvel_mcp/tool_arguments.hpp"
#include "quorvel_mcp/tool_schema.hpp"
#include "quorvel_mcp/tools/tools.hpp"
#include "quorvel_mcp/workspace/node_record.hpp"

namespace quorvel::mcp::tools {
namespace {

namespace bj = boost::json;

// A missing or non-string type counts as not a card, so such a parent is treated like a group and
// gets no slot.
bool isCard(const bj::object& record) {
    const bj::value* type = record.if_contains("type");
    return type && type->is_string() && type->get_string() == "typed";
}

// A card holds children only in the slot of one of its fields.
std::string slotIn(const bj::object& bundle, const bj::object& card, const std::string& cardKey,
                   const bj::object& record, const bj::object& arguments) {
    const std::string field = args::text(arguments, "field");
    // A field named by the caller wins and is not compared with the card's slots here.
    if (!field.empty()) return field;
    // Having a typeId is what marks the child as a card. A shape has none and is matched with an
    // empty type id, while the error below names its "type" instead.
    const bool childIsCard = record.contains("typeId");
    const std::string childTypeId = childIsCard ? json::textFormOf(record, "typeId") : "";
    if (auto slot = fields::slotFieldFor(bundle, json::textFormOf(card, "typeId"), childTypeId)) return *slot;
    const std::string childType = json::textFormOf(record, childIsCard ? "typeId" : "type");
    throw McpError("у карточки " + cardKey + " нет слота для " + childType + " — задайте field");
}

// The record goes under a group or a card; its world position becomes one
// relative to the parent.
void placeUnder(const bj::object& bundle, const std::string& parentKey, const bj::object& arguments,
                bj::object& record) {
    // Tested before anything is dereferenced: the lookup of the origin below relies on the parent
    // being in this tree.
    const bj::object* parent = bundle::findNode(bundle, parentKey);
    if (!parent) throw McpError("нет группы " + parentKey);
    // Only a card parent sets fieldId; under a group the record goes without one from here.
    if (isCard(*parent)) record["fieldId"] = slotIn(bundle, *parent, parentKey, record, arguments);
    const geometry::Point origin = *bundle::worldOriginOf(*bundle::treeOf(bundle), parentKey);
    // Reading record["x"] adds a null member when the record has none, so localCoordinate then
    // receives null. Both axes must be converted with the same parent's origin.
    record["x"] = bundle::localCoordinate(record["x"], origin.x);
    record["y"] = bundle::localCoordinate(record["y"], origin.y);
}

// A card or a shape, at the top level or under a group or card; yields its key.
boost::asio::awaitable<ToolText> run(ToolContext& context, const bj::object& arguments) {
    // An absent "ws" reads as the text "null", not as an empty name.
    const std::string ws = args::named(arguments, "ws");
    const FetchedBundle fetched = co_await context.bundles.bundle(ws, BundleAccess::Parts::withoutEdges);
    const bj::object& bundle = fetched.tree;
    bj::object record = newNodeRecord(arguments);
    const std::string parentKey = args::text(arguments, "parent");
    // An empty parent means the top level: the world position is kept as it is, and the empty key
    // goes on to upsertPatch().
    if (!parentKey.empty()) placeUnder(bundle, parentKey, arguments, record);
    // Must come before the move into the patch, which gives the record away.
    const std::string key = bundle::nodeKey(record);
    const bj::object patch = bundle::upsertPatch(parentKey, std::move(record));
    co_await context.bundles.patch(ws, patch);
    co_return key;
}

}  // namespace

McpTool addNode() {
    using namespace schema;
    return {"add_node",
            "Новый узел: карточка (typeId + values) или фигура (shape: rect|oval|comment + text). Координаты "
            "мировые; parent — ключ группы ИЛИ карточки (ребёнок встаёт в её слот — колонка zq-field в "
            "таблицу zq-table; слот находится сам, field — назвать явно). Возвращает ключ.",
            object({{"ws", workspace()}, {"typeId", typed("string")}, {"shape", typed("string")},
                    {"name", typed("string")}, {"text", typed("string")}, {"values", typed("object")},
                    {"x", typed("number")}, {"y", typed("number")}, {"width", typed("number")},
                    {"height", typed("number")}, {"parent", typed("string")}, {"field", typed("string")}},
                   {"ws"}),
            &run};
}

}  // namespace quorvel::mcp::tools
