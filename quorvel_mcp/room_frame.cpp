/*
 * Turns one text frame into a kind, a workspace and, for a refusal, a text to log. A frame that
 * does not parse as a JSON object comes back as the default Ignored one, so the caller needs no
 * separate failure path.
 */
#include "quorvel_mcp/room_frame.hpp"

#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/text_form.hpp"

namespace quorvel::mcp {
namespace {

namespace bj = boost::json;

// A key read as text: missing is empty, other kinds give their text form.
std::string textOf(const bj::object& object, std::string_view key) {
    const bj::value* value = object.if_contains(key);
    return value ? json::textForm(*value) : std::string();
}

RoomFrame::Kind kindOf(std::string_view type) {
    if (type == "state") return RoomFrame::Kind::State;
    if (type == "error") return RoomFrame::Kind::Error;
    if (type == "delta") return RoomFrame::Kind::Delta;
    return RoomFrame::Kind::Ignored;
}

}  // namespace

RoomFrame readRoomFrame(std::string_view frame) {
    bj::value parsed;
    if (!json::tryParseJson(frame, parsed) || !parsed.is_object()) return {};
    const bj::object& object = parsed.get_object();
    RoomFrame read{kindOf(textOf(object, "t")), textOf(object, "ws"), ""};
    // The two parts are joined by one space, and a missing "reason" counts as empty.
    if (read.kind == RoomFrame::Kind::Error)
        read.problem = json::textFormOf(object, "error") + " " + textOf(object, "reason");
    return read;
}

}  // namespace quorvel::mcp
