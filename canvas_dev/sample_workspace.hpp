#pragma once

#include <string_view>

namespace quorvel::canvas_dev {

// The demo workspace that `--sample` installs: groups, typed cards, a secret,
// shapes and edges, with Cyrillic names. Its JSON is built into the program,
// so it works wherever the program is run from.
inline constexpr std::string_view kSampleWorkspaceName = "demo";
std::string_view sampleWorkspaceJson();

}  // namespace quorvel::canvas_dev
