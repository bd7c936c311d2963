#include "quorvel_mcp/stdio/answer_line.hpp"

#include "quorvel_mcp/failure_text.hpp"
#include "quorvel_mcp/jsonrpc.hpp"
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_core/text/trim.hpp"

namespace quorvel::mcp {

namespace bj = boost::json;

boost::asio::awaitable<std::optional<std::string>> answerLine(McpServer& server, const std::string& line) {
    if (text::trimmed(line).empty()) co_return std::nullopt;
    bj::value message;
    if (!json::tryParseJson(line, message) || !message.is_object()) co_return std::nullopt;
    std::optional<bj::object> answer;
    try {
        answer = co_await server.handle(message.get_object());
    } catch (...) {
        const bj::value* id = message.get_object().if_contains("id");
        answer = jsonrpc::error(id ? *id : bj::value(nullptr), -32603,
                                "ошибка: " + failureText(std::current_exception()));
    }
    if (!answer) co_return std::nullopt;
    std::string text = json::toJson(*answer);
    text += '\n';
    co_return text;
}

}  // namespace quorvel::mcp
