#include "quorvel_mcp/app_view/tool_links.hpp"

#include "quorvel_mcp/app_view/app_extension.hpp"

#include <boost/json/array.hpp>

#include <array>
#include <utility>

namespace quorvel::mcp::app_view {
namespace {

// get_picture opens the view on the workspace (and the key) it drew;
// view_scene is what the view draws.
constexpr std::array<std::pair<std::string_view, AppLink>, 2> kLinks{{
    {"get_picture", {.viewUri = kCanvasViewUri, .appOnly = false}},
    {"view_scene", {.viewUri = {}, .appOnly = true}},
}};

constexpr AppLink kNoLink{};

}  // namespace

const AppLink& appLinkOf(std::string_view tool) {
    for (const auto& [name, link] : kLinks)
        if (name == tool) return link;
    return kNoLink;
}

void addAppMeta(boost::json::object& entry, const AppLink& link) {
    if (link.viewUri.empty() && !link.appOnly) return;
    boost::json::object ui;
    if (!link.viewUri.empty()) ui["resourceUri"] = link.viewUri;
    if (link.appOnly) ui["visibility"] = boost::json::array{"app"};
    boost::json::object meta;
    meta["ui"] = std::move(ui);
    entry["_meta"] = std::move(meta);
}

}  // namespace quorvel::mcp::app_view
