/*
 * Yields the text of one node: a named value when field is given, otherwise what ownText finds.
 * run reads the arguments and passes them to nodeOwnText, which fetches the workspace, finds the
 * record and settles which values map to search.
 */
#include "quorvel_mcp/tool_arguments.hpp"
#include "quorvel_core/json/json_values.hpp"
#include "quorvel_core/json/text_form.hpp"
#include "quorvel_mcp/tool_schema.hpp"
#include "quorvel_mcp/tools/tools.hpp"

namespace quorvel::mcp::tools {
namespace {

namespace bj = boost::json;

// Where a node keeps its text: the shape's own "text", else the first value
// that holds a text under one of the names cards use for it.
std::string ownText(const bj::object& node, const bj::object& values) {
    if (const bj::value* text = json::presentValue(node, "text")) return json::textForm(*text);
    // The order is the priority: a card with both outputText and markdown yields outputText. An
    // empty string still counts as a hit, while a number or object under one of these names is
    // passed over.
    for (const char* name : {"text", "outputText", "markdown", "value"}) {
        const bj::value* value = values.if_contains(name);
        if (value && value->is_string()) return std::string(value->get_string());
    }
    // Reached when none of the names holds a string, so a "text" value of another kind, such as a
    // number, can still be given in its text form.
    return json::textFormOr(values, "text", "");
}

boost::asio::awaitable<ToolText> run(ToolContext& context, const bj::object& arguments) {
    const std::string key = args::named(arguments, "key");
    const std::string ws = args::named(arguments, "ws");
    const std::string field = args::text(arguments, "field");
    co_return co_await nodeOwnText(context, ws, key, field);
}

}  // namespace

boost::asio::awaitable<std::string> nodeOwnText(ToolContext& context, const std::string& ws, const std::string& key,
                                                const std::string& field) {
    const FetchedBundle fetched = co_await context.bundles.bundle(ws, BundleAccess::Parts::withoutEdges);
    const bj::object& bundle = fetched.tree;
    const bj::object& node = requireNode(bundle, key);
    // valueMap is a reference, so the empty map used for a node without a values object must
    // outlive the line that picks it.
    static const bj::object noValues;
    const bj::value* values = node.if_contains("values");
    const bj::object& valueMap = values && values->is_object() ? values->get_object() : noValues;
    // A named field is looked up in values alone: asking for "text" does not reach the shape's own
    // "text" beside values.
    if (!field.empty()) co_return json::textFormOr(valueMap, field, "");
    co_return ownText(node, valueMap);
}

McpTool nodeText() {
    using namespace schema;
    return {"node_text",
            "Текстовое поле узла: field (по умолчанию text, затем outputText типа — код вёрстки, рукопись, "
            "markdown).",
            object({{"ws", workspace()}, {"key", nodeKey()}, {"field", typed("string")}}, {"ws", "key"}), &run};
}

}  // namespace quorvel::mcp::tools
