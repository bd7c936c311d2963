// get_node and node_text: one node of a workspace, found by its key.
#include "quorvel_mcp/mcp_error.hpp"
#include "quorvel_mcp/tools/read_tools.hpp"
#include "quorvel_mcp/tools/secret_mask.hpp"
#include "quorvel_mcp/tools/tool_arguments.hpp"
#include "quorvel_mcp/tools/value_text.hpp"
#include "quorvel_core/io/bundle_tree.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_core/json/text_form.hpp"

namespace quorvel::mcp::read_tools {
namespace {

namespace bj = boost::json;

bj::object& requireNode(bj::object& bundle, const std::string& key) {
    bj::object* node = io::findNode(bundle, key);
    if (!node) throw McpError("нет узла " + key);
    return *node;
}

// Where a node keeps its text: the shape's own "text", else the first value
// that holds a text under one of the names cards use for it.
std::string ownText(const bj::object& node, const bj::object& values) {
    if (const bj::value* text = node.if_contains("text"); isPresent(text)) return json::textForm(*text);
    for (const char* name : {"text", "outputText", "markdown", "value"}) {
        const bj::value* value = values.if_contains(name);
        if (value && value->is_string()) return std::string(value->get_string());
    }
    return textFormOrEmpty(values.if_contains("text"));
}

}  // namespace

boost::asio::awaitable<std::string> getNode(ToolContext& context, const bj::object& arguments) {
    const std::string key = args::named(arguments, "key");
    const std::string ws = args::named(arguments, "ws");
    bj::object bundle = co_await context.bundles._bundle(ws);
    // The bundle is this call's own, so the record is moved out, not copied.
    co_return json::toPrettyJson(maskSecrets(std::move(requireNode(bundle, key))));
}

boost::asio::awaitable<std::string> nodeText(ToolContext& context, const bj::object& arguments) {
    const std::string key = args::named(arguments, "key");
    const std::string ws = args::named(arguments, "ws");
    bj::object bundle = co_await context.bundles._bundle(ws);
    const bj::object& node = requireNode(bundle, key);
    static const bj::object noValues;
    const bj::value* values = node.if_contains("values");
    const bj::object& valueMap = values && values->is_object() ? values->get_object() : noValues;
    const std::string field = args::text(arguments, "field");
    if (!field.empty()) co_return textFormOrEmpty(valueMap.if_contains(field));
    co_return ownText(node, valueMap);
}

}  // namespace quorvel::mcp::read_tools
