#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::mcp {

// A "quorvel://{ws}/..." resource URI taken apart. The workspace is the host
// percent-decoded once with its case kept: workspace names are case-sensitive
// storage keys, so "Demo" and "demo" are different workspaces.
struct ResourceUri {
    std::string ws;
    std::vector<std::string> segments;  // non-empty path segments, each decoded once
};

// None when the text does not parse as a URI, its scheme is not "quorvel",
// its host is empty, or the decoded host or a segment is not UTF-8.
std::optional<ResourceUri> parseResourceUri(std::string_view uri);

// The URI of a workspace's scene: the name written into the host, with every
// character a host cannot hold percent-encoded (UTF-8), so plain lower-case
// names read exactly as they are.
std::string workspaceUri(std::string_view ws);

}  // namespace quorvel::mcp
