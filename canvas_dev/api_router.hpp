#pragma once

#include "canvas_dev/route.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::canvas_dev {

// What a request target names. Path segments and query values are decoded
// once; a "%2F" stays inside its segment, so "/workspaces/a%2Fb" names the
// workspace "a/b".
struct RouteMatch {
    enum class Outcome { Matched, WrongMethod, UnknownPath, BadTarget };

    Outcome outcome = Outcome::UnknownPath;
    std::optional<Route> route;                // set for Matched and WrongMethod
    std::vector<std::string> params;           // the variable segments, in order
    std::map<std::string, std::string> query;  // "+" read as a space; the first of a repeated name wins
};

RouteMatch matchRoute(std::string_view method, std::string_view target);

}  // namespace quorvel::canvas_dev
