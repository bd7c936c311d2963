#include "quorvel_mcp/api_paths.hpp"

#include <boost/url/encode.hpp>
#include <boost/url/grammar/lut_chars.hpp>
#include <boost/url/rfc/unreserved_chars.hpp>

namespace quorvel::mcp {
namespace {

namespace urls = boost::urls;

// What JavaScript's encodeURIComponent leaves as it is: the unreserved
// characters of RFC 3986 and also ! * ' ( ), which the canvas API's own
// clients write unencoded.
constexpr urls::grammar::lut_chars kComponentChars = urls::unreserved_chars + "!*'()";

// A segment of only "." or ".." would be taken as a dot segment and climb
// the path; encoded dots are one literal segment.
std::string withoutDotSegment(std::string encoded) {
    if (encoded == ".") return "%2E";
    if (encoded == "..") return "%2E%2E";
    return encoded;
}

}  // namespace

std::string encodePathSegment(std::string_view text) {
    return withoutDotSegment(urls::encode(text, urls::unreserved_chars));
}

std::string encodeComponent(std::string_view text) { return urls::encode(text, kComponentChars); }

std::string encodeQueryComponent(std::string_view text) {
    urls::encoding_opts plusForSpace;
    plusForSpace.space_as_plus = true;
    return urls::encode(text, urls::unreserved_chars, plusForSpace);
}

namespace api_paths {

std::string workspaceList() { return "/workspaces?details=1"; }

std::string workspace(std::string_view ws) { return "/workspaces/" + encodePathSegment(ws); }

std::string patch(std::string_view ws) { return workspace(ws) + "/patch"; }

std::string hook(std::string_view ws, std::string_view id, std::string_view token) {
    return workspace(ws) + "/hook/" + encodePathSegment(id) + "?token=" + encodeQueryComponent(token);
}

std::string outline(std::string_view ws, std::string_view agent, std::string_view mount, std::string_view path,
                    std::string_view lang) {
    return workspace(ws) + "/agent/" + withoutDotSegment(encodeComponent(agent)) + "/outline?mount=" + encodeComponent(mount) +
           "&path=" + encodeComponent(path) + "&lang=" + encodeComponent(lang);
}

std::string wsToken() { return "/auth/ws-token"; }

}  // namespace api_paths
}  // namespace quorvel::mcp
