// Frames from the canvas server's room, one per input line: each is read
// without harm, and what the watcher logs or reports of it is UTF-8 text.
#include "fuzz_check.hpp"

#include "quorvel_core/text/utf8.hpp"
#include "quorvel_mcp/room_frame.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace quorvel;

namespace {

void checkFrame(std::string_view text) {
    const mcp::RoomFrame frame = mcp::readRoomFrame(text);
    FUZZ_CHECK(text::isValidUtf8(frame.ws));
    FUZZ_CHECK(text::isValidUtf8(frame.problem));
    FUZZ_CHECK(frame.problem.empty() || frame.kind == mcp::RoomFrame::Kind::Error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        checkFrame(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return 0;
}
