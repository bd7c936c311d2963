// Any arguments to the picture tool, one JSON value a line (a line that is
// not JSON goes as a text, which the server cannot read when its bytes are
// not UTF-8), in a 2025-11-25 session over a canvas answered
// from memory; an object without "ws" gets the sample's, so that most
// inputs reach a scene. Every answer is one JSON-RPC line; a result is
// either an error of one text, or a PNG that decodes, at most 1568 pixels a
// side and under 500 kB, followed by its text; and nothing is written to
// the canvas.
#include "dispatch_lines.hpp"
#include "png_check.hpp"

#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace quorvel;

namespace {

namespace bj = boost::json;

std::string callLine(const std::string& line) {
    bj::value arguments;
    if (!json::tryParseJson(line, arguments)) arguments = bj::string(line);
    if (arguments.is_object() && !arguments.get_object().contains("ws")) arguments.get_object()["ws"] = "demo";
    const bj::object params{{"name", "get_picture"}, {"arguments", std::move(arguments)}};
    return json::toJson(bj::object{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "tools/call"}, {"params", params}});
}

void checkPicture(const bj::object& result) {
    const bj::array& content = result.at("content").as_array();
    if (result.contains("isError")) {
        FUZZ_CHECK(result.at("isError") == true && content.size() == 1 && content[0].at("type") == "text");
        return;
    }
    FUZZ_CHECK(content.size() == 2 && content[0].at("type") == "image" && content[1].at("type") == "text");
    FUZZ_CHECK(content[0].at("mimeType") == "image/png");
    const std::optional<test_support::PngImage> image = test_support::decodedPng(content[0].at("data").as_string());
    FUZZ_CHECK(image);
    FUZZ_CHECK(image->width >= 1 && image->height >= 1 && image->width <= 1568 && image->height <= 1568);
    FUZZ_CHECK(image->bytes < 500'000);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::DispatchedServer fuzzed([](const bj::object&) { FUZZ_CHECK(false); });
    fuzzed.answer(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-11-25"}})");
    for (const std::string& line : fuzz::inputLines(data, size)) {
        const std::string sent = callLine(line);
        const std::optional<std::string> answer = fuzzed.answer(sent);
        // Only a request that is not JSON (a text of bytes that are not UTF-8) goes unanswered.
        bj::value request;
        FUZZ_CHECK(answer.has_value() == json::tryParseJson(sent, request));
        if (!answer) continue;
        const bj::value answered = fuzz::parsedLine(*answer);
        fuzz::checkEnvelope(answered);
        // Arguments that are not an object are refused before the tool runs.
        if (const bj::value* result = answered.get_object().if_contains("result")) checkPicture(result->as_object());
    }
    FUZZ_CHECK(fuzzed.api.writeRequests() == 0);
    return 0;
}
