#pragma once

namespace quorvel::scene::layout {

// World units: the title strip at the top of a group without a preset. The
// flow and contact-sheet layouts start their items below it, and whatever
// draws or arranges groups keeps the same strip free.
inline constexpr double kGroupTitleStrip = 26;

}  // namespace quorvel::scene::layout
