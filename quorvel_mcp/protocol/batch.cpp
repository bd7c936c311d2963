/*
 * Answers a JSON-RPC batch as one JSON array. answerBatch first checks the session, then takes the
 * elements one after another, refusing each with its own error or passing it to answerRequest, and
 * joins the replies. A refused element does not stop the rest.
 */
#include "quorvel_mcp/protocol/batch.hpp"

#include "quorvel_core/json/json_write.hpp"
#include "quorvel_mcp/jsonrpc.hpp"
#include "quorvel_mcp/protocol/request_era.hpp"
#include "quorvel_mcp/stdio/answer_line.hpp"

namespace quorvel::mcp {
namespace {

namespace bj = boost::json;

// An error reply must carry an id, so a request without one gets null.
bj::value idOf(const bj::object& request) {
    const bj::value* id = request.if_contains("id");
    return id ? *id : bj::value(nullptr);
}

// Why an element of a batch is refused without being served; null when it is served.
const char* refusal(const bj::object& request) {
    const bj::value* method = request.if_contains("method");
    if (method && method->is_string() && method->get_string() == "initialize") return "initialize не входит в пакет";
    if (requestEraOf(request).kind != RequestEra::Kind::legacy) return "в пакете только запросы сессии";
    return nullptr;
}

// The whole answer as one text: a reply's text kept apart is put back.
std::string answerText(Reply reply) {
    std::string line = outputLineOf(std::move(reply)).joined();
    // Drops the line's last character, its terminator, so that the text can stand inside the
    // array.
    line.pop_back();
    return line;
}

std::string invalidRequest(const bj::value& id, const char* message) {
    return json::toJson(jsonrpc::error(id, jsonrpc::kInvalidRequest, message));
}

}  // namespace

boost::asio::awaitable<std::optional<std::string>> answerBatch(McpServer& server, PeerId peer,
                                                               const bj::array& batch) {
    const std::optional<Revision> session = server.sessionRevision(peer);
    // Nothing is returned here, whereas the two checks below reply with a single error object, not
    // an array.
    if (!session || *session == Revision::v2024_11_05) co_return std::nullopt;
    if (!featuresOf(*session).batches) co_return invalidRequest(nullptr, "пакеты не поддерживаются в этой версии");
    if (batch.empty()) co_return invalidRequest(nullptr, "пустой пакет");

    std::vector<std::string> answers;
    for (const bj::value& element : batch) {
        const bj::object* request = element.if_object();
        if (!request) {
            answers.push_back(invalidRequest(nullptr, "не запрос"));
            continue;
        }
        if (const char* refused = refusal(*request)) {
            answers.push_back(invalidRequest(idOf(*request), refused));
            continue;
        }
        // Awaiting each request before the next keeps the answers in the batch's order; an element
        // without a reply adds nothing.
        std::optional<Reply> answer = co_await answerRequest(server, peer, *request);
        if (answer) answers.push_back(answerText(std::move(*answer)));
    }
    // When no element produced a reply, the result is none rather than an empty array.
    if (answers.empty()) co_return std::nullopt;
    std::string joined = "[";
    for (const std::string& answer : answers) {
        // Size 1 means only the bracket is there, so the first answer gets no comma: a and b give
        // [a,b].
        if (joined.size() > 1) joined += ',';
        joined += answer;
    }
    joined += ']';
    co_return joined;
}

}  // namespace quorvel::mcp
