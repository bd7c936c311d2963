/*
 * Answers an outline request in a fixed order: the language name is checked first, then the mount
 * resolves the path, and only then is the outline built. Exceptions other than the two caught in
 * outline pass on to the caller.
 */
#include "canvas_dev/local_agent.hpp"

namespace quorvel::canvas_dev {
namespace {

ApiResponse refusal(int status, const std::string& message) {
    return jsonResponse(status, boost::json::object{{"ok", false}, {"error", message}});
}

constexpr std::string_view kEveryLanguage = "dart";

}  // namespace

ApiResponse LocalAgent::outline(std::string_view mount, std::string_view path, std::string_view lang) const {
    // Left empty for "" and "dart", which outlineMountedPath takes as no narrowing.
    std::optional<SourceLanguage> only;
    if (!lang.empty() && lang != kEveryLanguage) {
        only = languageNamed(lang);
        if (!only) return refusal(400, "unknown lang " + std::string(lang) + "; one of " + languageNames());
    }
    try {
        return jsonResponse(200, outlineMountedPath(mounts_.resolve(mount, path), limits_, only));
    } catch (const MountRefused& e) {
        return refusal(400, e.what());
    } catch (const CtagsFailed& e) {
        return refusal(500, e.what());
    }
}

}  // namespace quorvel::canvas_dev
