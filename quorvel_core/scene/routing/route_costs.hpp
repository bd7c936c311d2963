#pragma once

// What the routers weigh routes with, in world units of length, each number
// once and named for what it is for. The bend and the turn are worth
// different lengths on purpose: they serve different searches.
namespace quorvel::scene::routing {

// What crossing a rectangle costs a candidate route (routePenalty): more than
// any route is long, so a route that hits less always wins.
inline constexpr double kHitCost = 1'000'000;

// What one bend costs a finished candidate route (routePenalty).
inline constexpr double kBendCost = 18;

// What one change between a row join and a column join costs in the grid
// search (shortestGraphRoute).
inline constexpr double kGridTurnCost = 22;

// How far beyond a card's or an obstacle's border a route passes it: the
// detour lane around both cards of an orthogonal route and the run around an
// obstacle in its way.
inline constexpr double kRouteClearance = 16;

}  // namespace quorvel::scene::routing
