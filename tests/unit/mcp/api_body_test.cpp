/*
 * Feeds response bodies to the decoder in pieces and checks what comes out: a JSON value, plain
 * text as a JSON string, nothing for an empty body, or an error for bytes that aren't UTF-8. The
 * decode helper runs the full sequence of begin, one append for each piece, then finish, with a
 * fresh decoder each time. Results are compared as compact JSON text.
 */
#include "quorvel_mcp/api_body.hpp"
#include "quorvel_core/json/json_write.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace bj = boost::json;
using quorvel::mcp::ApiBodyDecoder;

std::optional<bj::value> decode(std::string_view contentType, const std::vector<std::string>& pieces) {
    ApiBodyDecoder decoder;
    decoder.begin(200, contentType, std::nullopt);
    for (const std::string& piece : pieces) decoder.append(piece);
    return decoder.finish();
}

// "none" without quotes can't be mistaken for a body holding that word, which would be printed as
// a quoted JSON string.
std::string shown(const std::optional<bj::value>& body) { return body ? quorvel::json::toJson(*body) : "none"; }

TEST(ApiBodyDecoder, BodiesBecomeJsonOrTextAsBefore) {
    struct Case {
        const char* contentType;
        std::vector<std::string> pieces;
        std::string expected;
    };
    // The content type doesn't settle the result alone: valid JSON under text/plain is still
    // parsed, and broken JSON under application/json falls back to a string. The first row cuts a
    // number between pieces, so "2.5" and "0" must join into 2.50.
    const Case cases[] = {
        {"application/json; charset=utf-8", {"{\"a\":[1,2.5", "0,\"Проект\"]}"}, R"({"a":[1,2.5,"Проект"]})"},
        {"Application/JSON", {"[true]"}, "[true]"},
        {"application/problem+json", {"{\"x\":", "null}"}, R"({"x":null})"},
        {"text/plain", {"{\"a\"", ":1}"}, R"({"a":1})"},
        {"text/html", {"<h1>502</h1>", " Bad Gateway"}, R"("<h1>502</h1> Bad Gateway")"},
        {"application/json", {"<html>", "oops</html>"}, R"("<html>oops</html>")"},
        {"", {"{\"cut\":"}, R"("{\"cut\":")"},
        {"application/json", {}, "none"},
    };
    for (const Case& c : cases) EXPECT_EQ(shown(decode(c.contentType, c.pieces)), c.expected) << c.contentType;
}

// A body labelled JSON that breaks after a long valid start keeps only its
// head, cut before a letter that the limit split, then an ellipsis.
TEST(ApiBodyDecoder, LongBrokenJsonKeepsItsHead) {
    std::string head = "[\"";
    while (head.size() < ApiBodyDecoder::kKeptText - 1) head += "a";
    head += "Ж";  // two bytes, straddling the limit
    // The text stays valid JSON through the first two pieces and breaks only at the "o" of the
    // third, when the head has long been consumed.
    const auto body = decode("application/json", {head, "\"", ", oops"});
    ASSERT_TRUE(body && body->is_string());
    const std::string text(body->get_string());
    EXPECT_EQ(text, head.substr(0, ApiBodyDecoder::kKeptText - 1) + "…");
}

TEST(ApiBodyDecoder, TextThatIsNotUtf8IsAnError) {
    EXPECT_THROW(decode("text/plain", {"ok \xff"}), quorvel::net::NetError);
    // The lead byte 0xC3 ends one piece and "(" opens the next, so the broken letter shows only if
    // the check carries over between pieces.
    EXPECT_THROW(decode("application/json", {"\"\xc3", "("}), quorvel::net::NetError);
}

}  // namespace
