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
    // read or a language it does not outline, 500 when ctags cannot be run
    // or runs out of time. `lang` narrows the outline to one language (see
    // findSourceFiles); "dart", the callers' default, and "" mean every
    // language, since this agent reads no Dart.
    ApiResponse outline(std::string_view mount, std::string_view path, std::string_view lang) const;

private:
    Mounts mounts_;
    LocalOutlineLimits limits_;
};

}  // namespace quorvel::canvas_dev
