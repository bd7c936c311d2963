/*
 * Handles both directions of the extension's declaration in JSON capabilities: reading a client's
 * and building the server's. Reading goes down one level at a time, and a missing or wrongly
 * shaped level gives a null that carries through to a false answer. No state is kept between
 * calls.
 */
#include "quorvel_mcp/app_view/app_extension.hpp"

#include <boost/json/array.hpp>

#include <algorithm>

namespace quorvel::mcp::app_view {
namespace {

namespace bj = boost::json;

const bj::object* objectAt(const bj::object& holder, std::string_view key) {
    const bj::value* value = holder.if_contains(key);
    return value ? value->if_object() : nullptr;
}

bj::object extensionSettings() {
    bj::array mimeTypes;
    mimeTypes.emplace_back(kViewMimeType);
    bj::object settings;
    settings["mimeTypes"] = std::move(mimeTypes);
    return settings;
}

}  // namespace

bool declaresAppView(const bj::object& capabilities) {
    const bj::object* extensions = objectAt(capabilities, "extensions");
    const bj::object* settings = extensions ? objectAt(*extensions, kExtensionId) : nullptr;
    const bj::value* mimeTypes = settings ? settings->if_contains("mimeTypes") : nullptr;
    const bj::array* list = mimeTypes ? mimeTypes->if_array() : nullptr;
    if (!list) return false;
    // The match is exact, parameter included: plain "text/html" does not count, and entries that
    // are not strings are passed over.
    return std::any_of(list->begin(), list->end(), [](const bj::value& type) {
        return type.is_string() && type.get_string() == kViewMimeType;
    });
}

bj::object serverExtensions() {
    bj::object extensions;
    extensions[kExtensionId] = extensionSettings();
    return extensions;
}

}  // namespace quorvel::mcp::app_view
