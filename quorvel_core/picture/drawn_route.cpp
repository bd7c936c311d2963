/*
 * Answers with an empty route, whichever edge it is given.
 */
#include "quorvel_core/picture/drawn_route.hpp"

namespace quorvel::picture {

std::vector<scene::Point> drawnRoute(const scene::Edge&) { return {}; }

}  // namespace quorvel::picture
