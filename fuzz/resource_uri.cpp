// Resource URIs as MCP hosts send them: any text either parses or is
// refused, what parses is UTF-8, and a workspace name (UTF-8, as the canvas
// server's answers are) written into a URI reads back as itself.
#include "fuzz_check.hpp"

#include "quorvel_core/text/utf8.hpp"
#include "quorvel_mcp/resource_uri.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (const auto parsed = mcp::parseResourceUri(text)) {
        FUZZ_CHECK(!parsed->ws.empty() && text::isValidUtf8(parsed->ws));
        for (const std::string& segment : parsed->segments) FUZZ_CHECK(!segment.empty() && text::isValidUtf8(segment));
        const auto again = mcp::parseResourceUri(mcp::workspaceUri(parsed->ws));
        FUZZ_CHECK(again && again->ws == parsed->ws && again->segments.empty());
    }

    // The input taken as a workspace name: every name has a URI naming it.
    if (text.empty() || !text::isValidUtf8(text)) return 0;
    const std::string uri = mcp::workspaceUri(text);
    const auto named = mcp::parseResourceUri(uri);
    FUZZ_CHECK(named && named->ws == text && named->segments.empty());
    const auto node = mcp::parseResourceUri(uri + "/node/k/text");
    FUZZ_CHECK(node && node->ws == text && node->segments == (std::vector<std::string>{"node", "k", "text"}));
    return 0;
}
