#pragma once

#include "quorvel_mcp/http/listen_address.hpp"
#include "quorvel_mcp/http/mcp_endpoint.hpp"
#include "quorvel_mcp/http/request_guard.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include <memory>

namespace quorvel::mcp::http {

// Accepts the connections of --http and serves each on its own coroutine,
// up to a bound: past it a new connection is closed at once, so that a
// flood of idle clients cannot take the server from the others.
class HttpListener {
public:
    // Binds and listens at once; throws boost::system::system_error when
    // the address cannot be had.
    HttpListener(boost::asio::any_io_executor executor, const ListenAddress& address, McpEndpoint& endpoint,
                 GuardPolicy policy, std::size_t maxConnections = 512);
    ~HttpListener();

    // The port actually bound (for a port of 0, the one the system chose).
    unsigned short port() const;

    boost::asio::awaitable<void> run();
    // Stops accepting; connections in progress end on their own.
    void stop();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace quorvel::mcp::http
