/*
 * Builds replies whose text travels beside the JSON tree, already escaped; both withText overloads
 * escape first and then hand over to withEscapedText.
 */
#include "quorvel_mcp/reply.hpp"

#include "quorvel_core/json/json_write.hpp"

namespace quorvel::mcp {

Reply Reply::withText(boost::json::object result, std::string_view text) {
    std::string escaped;
    json::appendEscaped(escaped, text);
    return withEscapedText(std::move(result), std::move(escaped));
}

Reply Reply::withText(boost::json::object result, const std::vector<std::string>& pieces) {
    std::size_t length = 0;
    // Measuring the escaped length first lets all pieces go into one reserved buffer, without an
    // unescaped joined copy in between.
    for (const std::string& piece : pieces) length += json::escapedLength(piece);
    std::string escaped;
    escaped.reserve(length);
    for (const std::string& piece : pieces) json::appendEscaped(escaped, piece);
    return withEscapedText(std::move(result), std::move(escaped));
}

Reply Reply::withEscapedText(boost::json::object result, std::string escaped) {
    Reply reply(std::move(result));
    reply.escapedText = std::move(escaped);
    return reply;
}

}  // namespace quorvel::mcp
