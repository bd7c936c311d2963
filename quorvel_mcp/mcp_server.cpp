#include "quorvel_mcp/mcp_server.hpp"

#include "quorvel_mcp/failure_text.hpp"
#include "quorvel_mcp/jsonrpc.hpp"
#include "quorvel_mcp/mcp_error.hpp"
#include "quorvel_mcp/prompt_catalog.hpp"
#include "quorvel_mcp/resource_templates.hpp"
#include "quorvel_mcp/resource_uri.hpp"
#include "quorvel_mcp/tool_catalog.hpp"
#include "quorvel_mcp/tools/tool_registry.hpp"
#include "quorvel_core/json/text_form.hpp"

#include <algorithm>

namespace quorvel::mcp {
namespace {

namespace bj = boost::json;
using jsonrpc::RpcError;

const bj::object kEmpty;

// "params" (or "arguments") as an object: absent or null reads as empty; any
// other kind of value is refused, since the method could not read it.
const bj::object& objectAt(const bj::object& holder, std::string_view key) {
    const bj::value* value = holder.if_contains(key);
    if (!value || value->is_null()) return kEmpty;
    if (!value->is_object()) throw RpcError{jsonrpc::kInvalidParams, std::string(key) + ": нужен объект"};
    return value->get_object();
}

std::string textAt(const bj::object& holder, std::string_view key) {
    const bj::value* value = holder.if_contains(key);
    return value ? json::textForm(*value) : std::string();
}

bj::object toolsList() {
    bj::array tools;
    for (const auto& tool : mcpTools()) tools.push_back(tool.toJson());
    bj::object result;
    result["tools"] = std::move(tools);
    return result;
}

bj::object initializeResult(const std::string& version) {
    bj::object capabilities;
    capabilities["tools"] = bj::object();
    capabilities["resources"] = bj::object{{"subscribe", true}};
    capabilities["prompts"] = bj::object();
    bj::object serverInfo;
    serverInfo["name"] = "quorvel";
    serverInfo["version"] = version;
    bj::object result;
    result["protocolVersion"] = "2024-11-05";
    result["capabilities"] = std::move(capabilities);
    result["serverInfo"] = std::move(serverInfo);
    return result;
}

bj::object wrapped(std::string_view key, bj::value value) {
    bj::object result;
    result[key] = std::move(value);
    return result;
}

// The methods answered from fixed data.
std::optional<bj::object> staticAnswer(const std::string& method, const bj::value& id, const std::string& version) {
    if (method == "initialize") return jsonrpc::success(id, initializeResult(version));
    if (method == "ping") return jsonrpc::success(id, bj::object());
    if (method == "tools/list") return jsonrpc::success(id, toolsList());
    if (method == "resources/templates/list") return jsonrpc::success(id, wrapped("resourceTemplates", resourceTemplates()));
    if (method == "prompts/list") return jsonrpc::success(id, wrapped("prompts", mcpPrompts()));
    return std::nullopt;
}

bj::object textContent(std::string text) {
    bj::object item;
    item["type"] = "text";
    item["text"] = std::move(text);
    return item;
}

}  // namespace

McpServer::McpServer(boost::asio::any_io_executor executor, QuorvelApi& api, MessageWriter writeMessage,
                     RoomWatcher& room, std::chrono::steady_clock::duration pollInterval)
    : executor_(std::move(executor)),
      api_(api),
      bundles_(api),
      writeMessage_(std::move(writeMessage)),
      room_(room),
      pollInterval_(pollInterval) {}

boost::asio::awaitable<std::optional<bj::object>> McpServer::handle(const bj::object& message) {
    const bj::value* idValue = message.if_contains("id");
    const bj::value id = idValue ? *idValue : bj::value(nullptr);
    const bj::value* methodValue = message.if_contains("method");
    const std::string method = methodValue && !methodValue->is_null() ? json::textForm(*methodValue) : "";
    if (method.starts_with("notifications/")) co_return std::nullopt;

    if (auto answer = staticAnswer(method, id, version)) co_return answer;

    std::optional<RpcError> failure;
    try {
        if (method == "tools/call") {
            const bj::object& params = objectAt(message, "params");
            bj::object result = co_await answerToolCall(params);
            co_return jsonrpc::success(id, std::move(result));
        }
        if (method == "resources/subscribe" || method == "resources/unsubscribe") {
            const bj::object& params = objectAt(message, "params");
            bj::object result = co_await answerSubscription(method, params);
            co_return jsonrpc::success(id, std::move(result));
        }
        if (method == "resources/list") {
            try {
                bj::array resources = co_await listResources();
                co_return jsonrpc::success(id, wrapped("resources", std::move(resources)));
            } catch (...) {
                failure = RpcError{jsonrpc::kServerError, "ресурсы: " + failureText(std::current_exception())};
            }
        } else if (method == "resources/read") {
            const bj::object& params = objectAt(message, "params");
            try {
                const std::string uri = textAt(params, "uri");
                bj::object content = co_await readResource(uri);
                co_return jsonrpc::success(id, wrapped("contents", bj::array{std::move(content)}));
            } catch (const McpError& error) {
                failure = RpcError{jsonrpc::kResourceError, error.what()};
            } catch (...) {
                failure = RpcError{jsonrpc::kServerError, "ресурс: " + failureText(std::current_exception())};
            }
        } else if (method == "prompts/get") {
            const bj::object& params = objectAt(message, "params");
            const bj::object& arguments = objectAt(params, "arguments");
            try {
                const std::string name = textAt(params, "name");
                bj::object result = co_await getPrompt(name, arguments);
                co_return jsonrpc::success(id, std::move(result));
            } catch (const McpError& error) {
                failure = RpcError{jsonrpc::kInvalidParams, error.what()};
            } catch (...) {
                failure = RpcError{jsonrpc::kServerError, "подсказка: " + failureText(std::current_exception())};
            }
        } else {
            if (id.is_null()) co_return std::nullopt;
            failure = RpcError{jsonrpc::kMethodNotFound, "нет метода " + method};
        }
    } catch (const RpcError& error) {
        failure = error;
    }
    co_return jsonrpc::error(id, failure->code, std::move(failure->message));
}

boost::asio::awaitable<bj::object> McpServer::answerToolCall(const bj::object& params) {
    const std::string name = textAt(params, "name");
    const bj::object& arguments = objectAt(params, "arguments");
    std::string text;
    bool isError = false;
    try {
        text = co_await callTool(name, arguments);
    } catch (const McpError& error) {
        text = error.what();
        isError = true;
    } catch (...) {
        text = "ошибка: " + failureText(std::current_exception());
        isError = true;
    }
    bj::object result;
    result["content"] = bj::array{textContent(std::move(text))};
    if (isError) result["isError"] = true;
    co_return result;
}

boost::asio::awaitable<bj::object> McpServer::answerSubscription(std::string_view method, const bj::object& params) {
    std::string uri = textAt(params, "uri");
    std::optional<ResourceUri> parsed = parseResourceUri(uri);
    if (!parsed) throw RpcError{jsonrpc::kInvalidParams, "не наш ресурс: " + uri};
    std::string ws = std::move(parsed->ws);
    if (method == "resources/subscribe")
        co_await subscribe(std::move(uri), std::move(ws));
    else
        unsubscribe(uri, ws);
    co_return bj::object();
}

boost::asio::awaitable<std::string> McpServer::callTool(std::string_view name, const bj::object& arguments) {
    const auto tool = toolTable().find(name);
    if (tool == toolTable().end()) throw McpError("нет инструмента " + std::string(name));
    ToolContext context{api_, bundles_};
    co_return co_await tool->second(context, arguments);
}


}  // namespace quorvel::mcp
