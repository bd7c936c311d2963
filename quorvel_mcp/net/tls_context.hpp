#pragma once

#include <boost/asio/ssl/context.hpp>

namespace quorvel::net {

// The one client TLS context of the process: peer verification on, trust
// anchors from the system store.
boost::asio::ssl::context& clientTlsContext();

}  // namespace quorvel::net
