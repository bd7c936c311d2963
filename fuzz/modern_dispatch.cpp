// Requests of the 2026-07-28 era: each input line that is a JSON object is
// sent as a modern request (its params get a _meta naming 2026-07-28 unless
// the line brings a _meta of its own, of any content), any method; arrays
// are batches of a 2025-03-26 session opened first. Over a canvas answered
// from memory, every answer is one line of JSON-RPC for the request's id;
// a modern result begins with its resultType; every modern error carries a
// code of the modern era; a batch answer is an array of whole answers; and
// every message the server writes besides answers is a notification.
#include "dispatch_lines.hpp"

#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_mcp/protocol/request_era.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

using namespace quorvel;

namespace {

namespace bj = boost::json;

// The request as sent: a modern _meta added where the line has none.
std::string modernLine(const std::string& line) {
    bj::value message;
    if (!json::tryParseJson(line, message) || !message.is_object()) return line;
    bj::object& request = message.get_object();
    bj::value& params = request["params"];
    if (!params.is_object()) params = bj::object();
    if (!params.get_object().contains("_meta"))
        params.get_object()["_meta"] = bj::object{{mcp::kProtocolVersionKey, "2026-07-28"}};
    return json::toJson(message);
}

constexpr std::array<std::int64_t, 7> kModernCodes{-32000, -32022, -32600, -32601, -32602, -32603, -32700};

void checkModernAnswer(const bj::object& request, const bj::value& answer) {
    fuzz::checkEnvelope(answer);
    const bj::object& object = answer.get_object();
    const bj::value* id = request.if_contains("id");
    FUZZ_CHECK(object.if_contains("id") && object.at("id") == (id ? *id : bj::value(nullptr)));
    FUZZ_CHECK(object.contains("result") != object.contains("error"));
    if (const bj::value* result = object.if_contains("result")) {
        FUZZ_CHECK(result->is_object() && !result->get_object().empty());
        FUZZ_CHECK(result->get_object().begin()->key() == "resultType");
        return;
    }
    const bj::value& code = object.at("error").at("code");
    FUZZ_CHECK(code.is_int64());
    FUZZ_CHECK(std::find(kModernCodes.begin(), kModernCodes.end(), code.get_int64()) != kModernCodes.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::DispatchedServer fuzzed([](const bj::object& message) {
        const bj::value written = fuzz::parsedLine(json::toJson(message) + "\n");
        fuzz::checkEnvelope(written);
        // A notification, or the answer that ends a listen stream.
        FUZZ_CHECK(written.get_object().contains("method") || written.get_object().contains("result"));
    });
    fuzzed.answer(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-03-26"}})");
    for (const std::string& line : fuzz::inputLines(data, size)) {
        const std::string sent = modernLine(line);
        const std::optional<std::string> answer = fuzzed.answer(sent);
        if (!answer) continue;
        const bj::value asked = json::parseJson(sent);
        const bj::value answered = fuzz::parsedLine(*answer);
        if (asked.is_array()) {
            fuzz::checkBatchAnswer(answered);
        } else if (mcp::requestEraOf(asked.get_object()).kind == mcp::RequestEra::Kind::legacy) {
            fuzz::checkEnvelope(answered);  // a line whose own _meta names no version stays legacy
        } else {
            checkModernAnswer(asked.get_object(), answered);
        }
    }
    return 0;
}
