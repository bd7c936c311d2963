#pragma once

// Talks to a CanvasDevServer over real HTTP with the product's own client, so
// these tests also show that the two agree on the wire.

#include "temp_folder.hpp"

#include <boost/json/value.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::canvas_dev::testing {

struct Call {
    std::string method;
    std::string target;
    std::optional<std::string> body = std::nullopt;
    std::optional<std::string> authorization = std::nullopt;
};

struct Reply {
    int status = 0;
    std::string body;
    boost::json::value json() const;
};

// One request; throws quorvel::net::NetError when no whole answer comes.
Reply send(std::uint16_t port, const Call& call);

// The calls sent at once on one event loop; yields their indexes in the order
// in which their answers arrived.
std::vector<std::size_t> completionOrder(std::uint16_t port, const std::vector<Call>& calls);

// A name as one percent-encoded path segment, and as a query component.
std::string segment(std::string_view name);
std::string queryComponent(std::string_view value);

using test_support::TempFolder;

}  // namespace quorvel::canvas_dev::testing
