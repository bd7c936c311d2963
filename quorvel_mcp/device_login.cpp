#include "quorvel_mcp/device_login.hpp"

#include <stdexcept>

namespace quorvel::mcp {

boost::asio::awaitable<void> loginMcp(boost::urls::url_view, std::string) {
    throw std::runtime_error("device login is not available in this build yet");
    co_return;
}

}  // namespace quorvel::mcp
