#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/url/url_view.hpp>

#include <string>

namespace quorvel::mcp {

// Signs in through the canvas site's device flow and stores the application
// token in tokenFile. Fails with a message for the user.
boost::asio::awaitable<void> loginMcp(boost::urls::url_view baseUrl, std::string tokenFile);

}  // namespace quorvel::mcp
