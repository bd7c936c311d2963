#include "quorvel_mcp/app_view/view_resource.hpp"

#include "quorvel_mcp/app_view/app_extension.hpp"
#include "quorvel_mcp/app_view/canvas_view_html.hpp"

namespace quorvel::mcp::app_view {
namespace {

namespace bj = boost::json;

constexpr const char* kViewName = "Холст";

// The view draws inside its own frame and loads nothing from elsewhere, so
// it asks for no outside domains: the host's strictest policy fits it.
bj::object viewMeta() {
    bj::object ui;
    ui["prefersBorder"] = true;
    bj::object meta;
    meta["ui"] = std::move(ui);
    return meta;
}

}  // namespace

bj::object viewResourceListing(const RevisionFeatures& features) {
    bj::object entry;
    entry["uri"] = kCanvasViewUri;
    entry["name"] = kViewName;
    if (features.titles) entry["title"] = kViewName;
    entry["description"] = "воркспейс картинкой: сдвиг и масштаб, карточка по щелчку, перенос мышью";
    entry["mimeType"] = kViewMimeType;
    entry["_meta"] = viewMeta();
    return entry;
}

Reply viewResourceContent(const std::string& uri) {
    bj::object content;
    content["uri"] = uri;
    content["mimeType"] = kViewMimeType;
    content["_meta"] = viewMeta();
    content["text"] = "";
    return Reply::withText(std::move(content), canvasViewHtml());
}

}  // namespace quorvel::mcp::app_view
