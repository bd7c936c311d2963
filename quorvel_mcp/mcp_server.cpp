#include "quorvel_mcp/mcp_server.hpp"

#include "quorvel_core/json/text_form.hpp"
#include "quorvel_mcp/failure_text.hpp"
#include "quorvel_mcp/jsonrpc.hpp"
#include "quorvel_mcp/mcp_error.hpp"
#include "quorvel_mcp/prompt.hpp"
#include "quorvel_mcp/resource_templates.hpp"
#include "quorvel_mcp/resource_uri.hpp"
#include "quorvel_mcp/tool_table.hpp"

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

bj::object wrapped(std::string_view key, bj::value value) {
    bj::object result;
    result[key] = std::move(value);
    return result;
}

// {key: [each entry's listing]}: the answer of tools/list and prompts/list.
template <typename Entry>
bj::object listing(std::string_view key, const std::vector<Entry>& entries) {
    bj::array list;
    for (const Entry& entry : entries) list.push_back(entry.toJson());
    return wrapped(key, std::move(list));
}

// The workspace of a subscription's URI; invalid params for a URI of another kind.
std::string subscribedWorkspace(const std::string& uri) {
    std::optional<ResourceUri> parsed = parseResourceUri(uri);
    if (!parsed) throw RpcError{jsonrpc::kInvalidParams, "не наш ресурс: " + uri};
    return std::move(parsed->ws);
}

// The error answer of a failed read: an McpError's own message under
// `expectedCode`, anything else as a server error after `prefix`.
RpcError rpcFailure(const std::exception_ptr& failure, int expectedCode, std::string_view prefix) {
    try {
        std::rethrow_exception(failure);
    } catch (const McpError& error) {
        return RpcError{expectedCode, error.what()};
    } catch (...) {
        return RpcError{jsonrpc::kServerError, std::string(prefix) + failureText(std::current_exception())};
    }
}

// {"content": [{"type": "text", "text": text}]}: "text" is the last value.
bj::object toolResult(std::string text) {
    bj::object item;
    item["type"] = "text";
    item["text"] = std::move(text);
    bj::array content;
    content.push_back(std::move(item));
    bj::object result;
    result["content"] = std::move(content);
    return result;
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

const std::map<std::string, McpServer::Method, std::less<>>& McpServer::methodTable() {
    static const std::map<std::string, Method, std::less<>> table{
        {"initialize", &McpServer::initialize},
        {"ping", &McpServer::ping},
        {"tools/list", &McpServer::listTools},
        {"tools/call", &McpServer::answerToolCall},
        {"resources/list", &McpServer::answerResourceList},
        {"resources/read", &McpServer::answerResourceRead},
        {"resources/templates/list", &McpServer::listResourceTemplates},
        {"resources/subscribe", &McpServer::answerSubscribe},
        {"resources/unsubscribe", &McpServer::answerUnsubscribe},
        {"prompts/list", &McpServer::listPrompts},
        {"prompts/get", &McpServer::answerPromptGet},
    };
    return table;
}

boost::asio::awaitable<std::optional<Reply>> McpServer::handle(const bj::object& message) {
    const bj::value* idValue = message.if_contains("id");
    const bj::value id = idValue ? *idValue : bj::value(nullptr);
    const bj::value* methodValue = message.if_contains("method");
    const std::string method = methodValue && !methodValue->is_null() ? json::textForm(*methodValue) : "";
    if (method.starts_with("notifications/")) co_return std::nullopt;

    const auto entry = methodTable().find(method);
    if (entry == methodTable().end()) {
        if (id.is_null()) co_return std::nullopt;
        co_return jsonrpc::error(id, jsonrpc::kMethodNotFound, "нет метода " + method);
    }
    std::optional<RpcError> failure;
    try {
        Reply result = co_await (this->*entry->second)(message);
        // The result is the envelope's last member, so a text kept apart
        // stays the last value of the whole answer.
        result.tree = jsonrpc::success(id, std::move(result.tree));
        co_return result;
    } catch (const RpcError& error) {
        failure = error;
    }
    co_return jsonrpc::error(id, failure->code, std::move(failure->message));
}

boost::asio::awaitable<Reply> McpServer::initialize(const bj::object&) {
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
    co_return result;
}

boost::asio::awaitable<Reply> McpServer::ping(const bj::object&) { co_return bj::object(); }

boost::asio::awaitable<Reply> McpServer::listTools(const bj::object&) {
    co_return listing("tools", mcpTools());
}

boost::asio::awaitable<Reply> McpServer::answerToolCall(const bj::object& message) {
    const bj::object& params = objectAt(message, "params");
    const std::string name = textAt(params, "name");
    const bj::object& arguments = objectAt(params, "arguments");
    std::string failure;
    try {
        const ToolText text = co_await callTool(name, arguments);
        co_return Reply::withText(toolResult(std::string()), text.pieces());
    } catch (const McpError& error) {
        failure = error.what();
    } catch (...) {
        failure = "ошибка: " + failureText(std::current_exception());
    }
    bj::object result = toolResult(std::move(failure));
    result["isError"] = true;
    co_return result;
}

boost::asio::awaitable<ToolText> McpServer::callTool(std::string_view name, const bj::object& arguments) {
    const McpTool* tool = findTool(name);
    if (!tool) throw McpError("нет инструмента " + std::string(name));
    ToolContext context = toolContext();
    co_return co_await tool->handler(context, arguments);
}

boost::asio::awaitable<Reply> McpServer::answerResourceList(const bj::object&) {
    std::optional<RpcError> failure;
    try {
        bj::array resources = co_await listResources();
        co_return wrapped("resources", std::move(resources));
    } catch (...) {
        failure = RpcError{jsonrpc::kServerError, "ресурсы: " + failureText(std::current_exception())};
    }
    throw *failure;
}

boost::asio::awaitable<Reply> McpServer::answerResourceRead(const bj::object& message) {
    const bj::object& params = objectAt(message, "params");
    std::exception_ptr failure;
    try {
        const std::string uri = textAt(params, "uri");
        Reply content = co_await readResource(uri);
        bj::array contents;
        contents.push_back(std::move(content.tree));
        content.tree = wrapped("contents", std::move(contents));
        co_return content;
    } catch (...) {
        failure = std::current_exception();
    }
    throw rpcFailure(failure, jsonrpc::kResourceError, "ресурс: ");
}

boost::asio::awaitable<Reply> McpServer::listResourceTemplates(const bj::object&) {
    co_return wrapped("resourceTemplates", resourceTemplates());
}

boost::asio::awaitable<Reply> McpServer::answerSubscribe(const bj::object& message) {
    const std::string uri = textAt(objectAt(message, "params"), "uri");
    std::string ws = subscribedWorkspace(uri);
    co_await subscribe(uri, std::move(ws));
    co_return bj::object();
}

boost::asio::awaitable<Reply> McpServer::answerUnsubscribe(const bj::object& message) {
    const std::string uri = textAt(objectAt(message, "params"), "uri");
    unsubscribe(uri, subscribedWorkspace(uri));
    co_return bj::object();
}

boost::asio::awaitable<Reply> McpServer::listPrompts(const bj::object&) {
    co_return listing("prompts", mcpPrompts());
}

boost::asio::awaitable<Reply> McpServer::answerPromptGet(const bj::object& message) {
    const bj::object& params = objectAt(message, "params");
    const bj::object& arguments = objectAt(params, "arguments");
    std::exception_ptr failure;
    try {
        const std::string name = textAt(params, "name");
        co_return co_await getPrompt(name, arguments);
    } catch (...) {
        failure = std::current_exception();
    }
    throw rpcFailure(failure, jsonrpc::kInvalidParams, "подсказка: ");
}

boost::asio::awaitable<bj::object> McpServer::getPrompt(std::string_view name, const bj::object& arguments) {
    const McpPrompt* prompt = findPrompt(name);
    if (!prompt) throw McpError("нет подсказки " + std::string(name));
    ToolContext context = toolContext();
    const PromptArguments promptArguments(name, arguments);
    co_return co_await prompt->build(context, promptArguments);
}

}  // namespace quorvel::mcp
