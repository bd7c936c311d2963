/*
 * Stores one outline text per agent and mount, and narrows such a text to a folder. Reading and
 * writing build the path the same way but differ on a name that cannot be a file name: reading
 * finds nothing, writing throws.
 */
#include "canvas_dev/outline_files.hpp"

#include "canvas_dev/file_io.hpp"
#include "canvas_dev/file_names.hpp"
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_core/json/text_form.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <stdexcept>

namespace quorvel::canvas_dev {
namespace {

// Empty when a name cannot be a file name.
std::filesystem::path outlineFilePath(const std::filesystem::path& dataFolder, std::string_view agent, std::string_view mount) {
    const auto agentStem = fileStemFor(agent);
    const auto mountStem = fileStemFor(mount);
    if (!agentStem || !mountStem) return {};
    return dataFolder / "outlines" / *agentStem / (*mountStem + ".json");
}

// For "src" this accepts "src" and "src/a.cpp" but not "srcs/a.cpp". Equality is tested first, so
// a path that then starts with the folder is longer and has a character at that index. A folder
// given as "src/" would not match "src/a.cpp".
bool inFolder(const boost::json::value& file, std::string_view folder) {
    if (!file.is_object()) return false;
    const std::string path = json::textFormOf(file.get_object(), "path");
    return path == folder || (path.starts_with(folder) && path[folder.size()] == '/');
}

}  // namespace

std::string outlineOfFolder(std::string text, std::string_view folder) {
    boost::json::value outline;
    // Text that is not an outline object comes back unchanged, not as an error.
    if (folder.empty() || !json::tryParseJson(text, outline) || !outline.is_object()) return text;
    boost::json::value* files = outline.get_object().if_contains("files");
    if (!files || !files->is_array()) return text;
    boost::json::array kept;
    for (auto& file : files->get_array()) {
        if (inFolder(file, folder)) kept.push_back(std::move(file));
    }
    *files = std::move(kept);
    // Other fields, such as "problems", are kept whole and may still name files outside the
    // folder.
    return json::toJson(outline);
}

std::optional<std::string> readOutlineFile(const std::filesystem::path& dataFolder, std::string_view agent, std::string_view mount) {
    const auto path = outlineFilePath(dataFolder, agent, mount);
    if (path.empty()) return std::nullopt;
    return readFileIfExists(path);
}

void writeOutlineFile(const std::filesystem::path& dataFolder, std::string_view agent, std::string_view mount, std::string_view contents) {
    const auto path = outlineFilePath(dataFolder, agent, mount);
    if (path.empty()) throw std::invalid_argument("agent or mount name is empty or too long");
    std::filesystem::create_directories(path.parent_path());
    writeFileAtomically(path, contents);
}

}  // namespace quorvel::canvas_dev
