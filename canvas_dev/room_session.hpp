#pragma once

#include "canvas_dev/room_hub.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

namespace quorvel::canvas_dev {

// Takes over a connection whose request asked for the room's WebSocket and
// serves it until either side closes. A stopped room answers 503 instead.
boost::asio::awaitable<void> serveRoom(boost::beast::tcp_stream stream,
                                       boost::beast::http::request<boost::beast::http::string_body> request,
                                       RoomHub& hub);

}  // namespace quorvel::canvas_dev
