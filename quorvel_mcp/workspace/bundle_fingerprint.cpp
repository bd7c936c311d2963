/*
 * Hashes the JSON text of three chosen keys, written in a fixed order, so their order in the
 * bundle does not matter.
 */
#include "quorvel_mcp/workspace/bundle_fingerprint.hpp"

#include "quorvel_core/json/json_write.hpp"

#include <functional>
#include <string>

namespace quorvel::mcp {

std::size_t bundleFingerprint(const boost::json::object& bundle) {
    boost::json::object watched;
    for (const char* key : {"tree", "edges", "types"}) {
        const boost::json::value* value = bundle.if_contains(key);
        // A missing key counts the same as a null one.
        watched[key] = value ? *value : boost::json::value(nullptr);
    }
    const std::string text = json::toJson(watched);
    return std::hash<std::string>{}(text) ^ text.size();
}

}  // namespace quorvel::mcp
