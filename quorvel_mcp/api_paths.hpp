#pragma once

#include <string>
#include <string_view>

namespace quorvel::mcp {

// Percent-encoding of values placed into canvas API URLs. Every value stays
// inside its own segment or component, whatever characters it holds.

// One path segment: "/", "?", "#", "%" and everything outside the unreserved
// set are encoded; "." and ".." are encoded as well, so they cannot become
// dot segments that climb the path.
std::string encodePathSegment(std::string_view text);

// A URI component: everything but ASCII letters, digits and - _ . ! ~ * ' ( ).
std::string encodeComponent(std::string_view text);

// A query component: space as "+", everything but ASCII letters, digits and - _ . ~ encoded.
std::string encodeQueryComponent(std::string_view text);

namespace api_paths {

std::string workspaceList();
std::string workspace(std::string_view ws);
std::string patch(std::string_view ws);
std::string hook(std::string_view ws, std::string_view id, std::string_view token);
std::string outline(std::string_view ws, std::string_view agent, std::string_view mount, std::string_view path,
                    std::string_view lang);
std::string wsToken();

}  // namespace api_paths
}  // namespace quorvel::mcp
