/*
 * Builds a tool's link from the inside out and leaves the entry untouched when the link is empty.
 */
#include "quorvel_mcp/app_view/tool_meta.hpp"

#include <boost/json/array.hpp>

namespace quorvel::mcp::app_view {

void addAppMeta(boost::json::object& entry, const AppLink& link) {
    if (link.viewUri.empty() && !link.appOnly) return;
    boost::json::object ui;
    if (!link.viewUri.empty()) ui["resourceUri"] = link.viewUri;
    if (link.appOnly) ui["visibility"] = boost::json::array{"app"};
    boost::json::object meta;
    meta["ui"] = std::move(ui);
    // Assignment replaces a "_meta" the entry already holds.
    entry["_meta"] = std::move(meta);
}

}  // namespace quorvel::mcp::app_view
