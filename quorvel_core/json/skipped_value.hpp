#pragma once

namespace quorvel::json {

// One value that a parser's event handler reads past without using it: the
// containers opened inside it are counted, so that the handler knows which
// event ends it.
class SkippedValue {
public:
    bool active() const { return open_ >= 0; }
    void start() { open_ = 0; }

    // A container begins inside the value (while active).
    void enter() { ++open_; }
    // A container ends inside the value (while active); true when that
    // container was the value itself.
    bool leave() { return --open_ == 0 && finish(); }
    // A scalar comes (while active); true when it was the whole value.
    bool scalar() { return open_ == 0 && finish(); }

private:
    bool finish() {
        open_ = -1;
        return true;
    }

    int open_ = -1;
};

}  // namespace quorvel::json
