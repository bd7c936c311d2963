/*
 * Turns a method and a request target into a route with its decoded parameters. The target is
 * parsed and split into segments, the segments are checked for valid UTF-8, and the table is then
 * searched for a pattern that fits. The outcome separates a malformed target, an unknown path and
 * a known path with the wrong method, so the caller can answer each differently.
 */
#include "canvas_dev/api_router.hpp"

#include "quorvel_core/text/utf8.hpp"

#include <boost/url/parse.hpp>

#include <algorithm>
#include <array>

namespace quorvel::canvas_dev {
namespace {

constexpr std::string_view kAny = "{}";  // a variable segment

struct RouteSpec {
    Route route;
    std::string_view method;
    std::vector<std::string_view> pattern;
};

// The WebSocket room is a further row of this table.
const std::vector<RouteSpec>& routeTable() {
    // Two rows may share a pattern and differ in method, as reading and writing a workspace do.
    static const std::vector<RouteSpec> table = {
        {Route::ListWorkspaces, "GET", {"workspaces"}},
        {Route::ReadWorkspace, "GET", {"workspaces", kAny}},
        {Route::WriteWorkspace, "POST", {"workspaces", kAny}},
        {Route::PatchWorkspace, "POST", {"workspaces", kAny, "patch"}},
        {Route::RunHook, "POST", {"workspaces", kAny, "hook", kAny}},
        {Route::AgentOutline, "GET", {"workspaces", kAny, "agent", kAny, "outline"}},
        {Route::TokenExchange, "GET", {"auth", "ws-token"}},
        {Route::DeviceStart, "POST", {"app", "device"}},
        {Route::DeviceToken, "POST", {"app", "token"}},
        {Route::DeviceApprove, "GET", {"app", "approve"}},
        {Route::DeviceDeny, "GET", {"app", "deny"}},
    };
    return table;
}

bool fits(const std::vector<std::string_view>& pattern, const std::vector<std::string>& segments) {
    if (pattern.size() != segments.size()) return false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // The lengths are equal here, so both indexes are in range. A variable segment takes any
        // text, even an empty one.
        if (pattern[i] != kAny && pattern[i] != segments[i]) return false;
    }
    return true;
}

// Call only after fits has accepted the pair, since segments is indexed by the pattern's length.
std::vector<std::string> variablePart(const std::vector<std::string_view>& pattern, const std::vector<std::string>& segments) {
    std::vector<std::string> params;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == kAny) params.push_back(segments[i]);
    }
    return params;
}

}  // namespace

RouteMatch matchRoute(std::string_view method, std::string_view target) {
    RouteMatch match;
    const auto url = boost::urls::parse_origin_form(target);
    if (!url) {
        match.outcome = RouteMatch::Outcome::BadTarget;
        return match;
    }
    std::vector<std::string> segments(url->segments().begin(), url->segments().end());
    // The option makes "+" decode to a space, and emplace leaves an existing key alone, so
    // "a=1&a=2" yields 1.
    for (const auto& param : url->params(boost::urls::encoding_opts(true))) {
        match.query.emplace(param.key, param.value);
    }
    const auto allText = [](const auto& texts) { return std::all_of(texts.begin(), texts.end(), [](std::string_view t) { return text::isValidUtf8(t); }); };
    if (!allText(segments)) {
        match.outcome = RouteMatch::Outcome::BadTarget;
        return match;
    }

    for (const auto& spec : routeTable()) {
        if (!fits(spec.pattern, segments)) continue;
        match.route = spec.route;
        match.params = variablePart(spec.pattern, segments);
        if (spec.method == method) {
            match.outcome = RouteMatch::Outcome::Matched;
            return match;
        }
        // Keep searching, as a later row may have the same path with the right method: POST
        // /workspaces/a first fits the GET row, then matches the POST one. DELETE fits both and
        // ends as WrongMethod, with the route of the last row that fitted.
        match.outcome = RouteMatch::Outcome::WrongMethod;
    }
    return match;
}

}  // namespace quorvel::canvas_dev
