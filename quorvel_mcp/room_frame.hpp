#pragma once

#include <string>
#include <string_view>

namespace quorvel::mcp {

// What one text frame from the canvas server's room tells the room watcher.
struct RoomFrame {
    enum class Kind {
        Ignored,  // not a JSON object, or a type the watcher does not act on
        State,    // the room took the subscription of `ws`
        Error,    // the room refused `ws`
        Delta,    // `ws` changed
    };

    Kind kind = Kind::Ignored;
    std::string ws;
    std::string problem;  // for Error: the room's "error" and "reason", as logged
};

// Reads a frame: one JSON object with its type in "t" and the workspace in
// "ws"; keys of any other kind of value read in their text form.
RoomFrame readRoomFrame(std::string_view frame);

}  // namespace quorvel::mcp
