#pragma once

#include "canvas_dev/api_message.hpp"
#include "canvas_dev/local_outline.hpp"
#include "canvas_dev/mounts.hpp"

#include <string_view>

namespace quorvel::canvas_dev {

// The agent that outlines source trees of this machine, so that code_schema
// can be tried on one's own code without a company agent.
inline constexpr std::string_view kLocalAgent = "local";

class LocalAgent {
public:
    LocalAgent(Mounts mounts, LocalOutlineLimits limits) : mounts_(std::move(mounts)), limits_(std::move(limits)) {}

    // True for the agent "local" and one of its mounts; other outlines come
    // from outline files.
    bool answers(std::string_view agent, std::string_view mount) const { return agent == kLocalAgent && mounts_.contains(mount); }

    // 200 with the outline; 400 {"ok": false, "error"} for a path it may not
    // read, 500 for one that ctags could not outline.
    ApiResponse outline(std::string_view mount, std::string_view path) const;

private:
    Mounts mounts_;
    LocalOutlineLimits limits_;
};

}  // namespace quorvel::canvas_dev
