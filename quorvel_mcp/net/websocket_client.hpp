#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/url/url_view.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace quorvel::net {

// One client WebSocket connection carrying text frames ("ws" or "wss"; TLS
// verifies the certificate and the host name). Writes are queued, so several
// coroutines may send at once; one coroutine reads.
class WebSocketConnection {
public:
    virtual ~WebSocketConnection() = default;

    // Connects and completes the handshake within `timeout`; throws NetError.
    static boost::asio::awaitable<std::shared_ptr<WebSocketConnection>> connect(boost::urls::url_view url,
                                                                                std::chrono::steady_clock::duration timeout);

    // Queues one text frame; throws NetError when the connection is gone.
    virtual boost::asio::awaitable<void> send(std::string text) = 0;
    // The next frame's text; none once the stream has ended or failed.
    virtual boost::asio::awaitable<std::optional<std::string>> read() = 0;
    // Closes the connection; a pending read then ends.
    virtual boost::asio::awaitable<void> close() = 0;
};

}  // namespace quorvel::net
