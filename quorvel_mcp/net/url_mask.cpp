/*
 * Parses the text and rebuilds it only when it holds a password; otherwise returns it unchanged
 * or, if unparsable, a fixed notice.
 */
#include "quorvel_mcp/net/url_mask.hpp"

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

namespace quorvel::net {

std::string maskedUrl(std::string_view text) {
    auto parsed = boost::urls::parse_uri_reference(text);
    if (!parsed) return "(адрес не разобран)";
    if (!parsed->has_password()) return std::string(text);
    boost::urls::url url(*parsed);
    // The user information user:pw becomes user:***.
    url.set_password("***");
    return std::string(url.buffer());
}

}  // namespace quorvel::net
