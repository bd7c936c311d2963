// Bytes as they come on standard input: cut into lines by the line splitter
// and answered one by one by the MCP server, over a canvas API answered from
// memory. Every answer is one line of JSON-RPC for the request's id, and the
// lines do not depend on how the bytes were chunked.
#include "dispatch_lines.hpp"

#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_mcp/line_splitter.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace quorvel;

namespace {

namespace bj = boost::json;

std::vector<std::string> splitLines(std::string_view bytes, std::size_t chunkSize) {
    mcp::LineSplitter splitter;
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < bytes.size(); at += chunkSize) splitter.feed(bytes.substr(at, chunkSize), lines);
    splitter.finish(lines);
    return lines;
}

// One line of compact JSON: the object that goes to standard output.
void checkedOutputLine(const std::string& line) { fuzz::checkEnvelope(fuzz::parsedLine(line)); }

void checkAnswerTo(const bj::value* id, const bj::value& answer) {
    fuzz::checkEnvelope(answer);
    const bj::object& object = answer.get_object();
    FUZZ_CHECK(object.if_contains("id") && object.at("id") == (id ? *id : bj::value(nullptr)));
    FUZZ_CHECK(object.contains("result") != object.contains("error"));
}

void checkAnswer(const std::string& request, const std::string& answerLine) {
    const bj::value answer = fuzz::parsedLine(answerLine);
    const bj::value asked = json::parseJson(request);
    if (asked.is_array()) return fuzz::checkBatchAnswer(answer);
    checkAnswerTo(asked.get_object().if_contains("id"), answer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = splitLines(bytes, bytes.size() + 1);
    FUZZ_CHECK(splitLines(bytes, 1) == lines);
    FUZZ_CHECK(splitLines(bytes, 7) == lines);

    fuzz::DispatchedServer fuzzed([](const bj::object& message) { checkedOutputLine(json::toJson(message) + "\n"); });
    for (const std::string& line : lines) {
        const std::optional<std::string> answer = fuzzed.answer(line);
        if (answer) checkAnswer(line, *answer);
    }
    return 0;
}
