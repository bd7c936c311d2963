#include "canvas_dev/outline_files.hpp"

#include "canvas_dev/file_io.hpp"
#include "canvas_dev/file_names.hpp"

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

}  // namespace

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
