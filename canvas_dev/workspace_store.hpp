#pragma once

#include <boost/json/value.hpp>

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::canvas_dev {

// A workspace name that cannot be stored (empty, or too long once encoded).
class InvalidWorkspaceName : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

struct WorkspaceSummary {
    std::string name;
    std::optional<std::string> title{};  // the bundle's own "title", when it is a text
    bool realtime = false;             // the bundle's own "realtime" is true
};

// Workspaces kept as one JSON file each in the data folder, named by
// fileStemFor (file_names.hpp) plus ".json". Safe to use from several
// threads: the server thread and tests that edit workspaces behind its back.
class WorkspaceStore {
public:
    // Creates the folder when it is missing.
    explicit WorkspaceStore(std::filesystem::path folder);

    const std::filesystem::path& folder() const { return folder_; }

    // Every stored workspace, sorted by name.
    std::vector<WorkspaceSummary> list() const;

    // The stored JSON text, exactly as written; empty for an unknown name.
    std::optional<std::string> readText(std::string_view name) const;

    // Stores the value as the workspace's whole contents.
    void write(std::string_view name, const boost::json::value& bundle);

    // Reads, edits and writes back one workspace while no other store call
    // runs. The edit may throw to leave the stored file as it was. Returns
    // false (and does not call the edit) for an unknown workspace.
    bool update(std::string_view name, const std::function<void(boost::json::value&)>& edit);

    // Called with the name after every stored change (a write or an update),
    // outside the store's lock, on the thread that made the change.
    void setChangeListener(std::function<void(std::string_view name)> listener);

private:
    std::filesystem::path fileFor(std::string_view name) const;  // empty path: not storable

    std::filesystem::path folder_;
    mutable std::mutex mutex_;
    std::function<void(std::string_view)> changed_;
};

}  // namespace quorvel::canvas_dev
