/*
 * Turns one line of JSON-RPC input into at most one line of output. answerLine parses it, hands an
 * array whole to answerBatch, and passes an object through answerRequest to the server and on to
 * outputLineOf. That last step splits the JSON round a kept-apart text instead of copying the text
 * in. An empty optional means that nothing is written.
 */
#include "quorvel_mcp/stdio/answer_line.hpp"

#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_core/text/trim.hpp"
#include "quorvel_mcp/failure_text.hpp"
#include "quorvel_mcp/jsonrpc.hpp"
#include "quorvel_mcp/protocol/batch.hpp"

#include <stdexcept>

namespace quorvel::mcp {

namespace bj = boost::json;

boost::asio::awaitable<std::optional<OutputLine>> answerLine(McpServer& server, PeerId peer, const std::string& line) {
    if (text::trimmed(line).empty()) co_return std::nullopt;
    bj::value message;
    if (!json::tryParseJson(line, message)) co_return std::nullopt;
    if (message.is_array()) {
        std::optional<std::string> answers = co_await answerBatch(server, peer, message.get_array());
        if (!answers) co_return std::nullopt;
        co_return OutputLine{std::move(*answers) + "\n", {}, {}};
    }
    if (!message.is_object()) co_return std::nullopt;
    std::optional<Reply> answer = co_await answerRequest(server, peer, message.get_object());
    if (!answer) co_return std::nullopt;
    co_return outputLineOf(std::move(*answer));
}

boost::asio::awaitable<std::optional<Reply>> answerRequest(McpServer& server, PeerId peer, const bj::object& request) {
    std::optional<Reply> answer;
    try {
        answer = co_await server.handle(request, peer);
    } catch (...) {
        // A request without an id gets its error under a null id.
        const bj::value* id = request.if_contains("id");
        answer = jsonrpc::error(id ? *id : bj::value(nullptr), jsonrpc::kInternalError,
                                "ошибка: " + failureText(std::current_exception()));
    }
    co_return answer;
}

OutputLine outputLineOf(Reply message) {
    OutputLine line{json::toJson(message.tree), {}, {}};
    if (!message.escapedText) {
        line.head += '\n';
        return line;
    }
    // The tree ends in the placeholder "" and the brackets that close it.
    std::size_t end = line.head.find_last_not_of("}]");
    // In {"a":""} the last character that is no closing bracket is at 6, and the characters at 5
    // and 6 are both quotes, so the check passes.
    if (end == std::string::npos || end < 1 || line.head.compare(end - 1, 2, "\"\"") != 0)
        throw std::logic_error("a reply's text must be the last value of its tree");
    line.tail = line.head.substr(end);
    line.tail += '\n';
    // The cut falls between the two quotes: head keeps {"a":" and tail has "} from before the
    // resize. The body goes between them as it stands, so it must already be escaped.
    line.head.resize(end);
    line.body = std::move(*message.escapedText);
    return line;
}

}  // namespace quorvel::mcp
