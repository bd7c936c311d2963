#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::mcp::http {

// The value a client mirrored into an Mcp-Name header: as it stands, or
// decoded from the "=?base64?...?=" form that carries values a header
// cannot hold; none when that form does not decode.
std::optional<std::string> mirroredHeaderValue(std::string_view header);

}  // namespace quorvel::mcp::http
