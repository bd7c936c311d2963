/*
 * Keeps each workspace as one JSON file in a folder, with a file name derived from the workspace
 * name and turned back into it for listing. File reads and writes happen under one mutex, so an
 * update's read, edit and write are a single step to other calls on the same store. The change
 * listener runs after the file is written. It is set and read outside the mutex, so it has to be
 * installed before other threads start writing.
 */
#include "canvas_dev/workspace_store.hpp"

#include "canvas_dev/file_io.hpp"
#include "canvas_dev/file_names.hpp"
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_core/text/utf8.hpp"

#include <boost/json/object.hpp>

#include <algorithm>

namespace quorvel::canvas_dev {
namespace {

constexpr std::string_view kSuffix = ".json";

std::optional<std::string> workspaceNameOf(const std::filesystem::directory_entry& entry) {
    if (!entry.is_regular_file()) return std::nullopt;
    const std::string fileName = entry.path().filename().string();
    if (!fileName.ends_with(kSuffix)) return std::nullopt;
    auto name = nameFromFileStem(std::string_view(fileName).substr(0, fileName.size() - kSuffix.size()));
    // A name must be able to appear in the JSON list; only stray files fail this.
    if (!name || !text::isValidUtf8(*name)) return std::nullopt;
    return name;
}

// Title and live flag as the bundle states them; a file that is not a JSON
// object still lists, under its name alone.
WorkspaceSummary summarize(std::string name, std::string_view text) {
    WorkspaceSummary summary{.name = std::move(name)};
    boost::json::value bundle;
    if (!json::tryParseJson(text, bundle) || !bundle.is_object()) return summary;
    const auto& object = bundle.get_object();
    if (const auto* title = object.if_contains("title"); title && title->is_string()) summary.title = std::string(title->get_string());
    if (const auto* realtime = object.if_contains("realtime"); realtime && realtime->is_bool()) summary.realtime = realtime->get_bool();
    return summary;
}

}  // namespace

WorkspaceStore::WorkspaceStore(std::filesystem::path folder) : folder_(std::move(folder)) {
    // Existing folders are accepted and missing parents created; list relies on the folder, since
    // directory_iterator throws when it is absent.
    std::filesystem::create_directories(folder_);
}

std::filesystem::path WorkspaceStore::fileFor(std::string_view name) const {
    const auto stem = fileStemFor(name);
    // The empty path stands for a name that gives no stem: readText and update treat it as a
    // missing workspace, while write throws.
    if (!stem) return {};
    return folder_ / (*stem + std::string(kSuffix));
}

std::vector<WorkspaceSummary> WorkspaceStore::list() const {
    const std::lock_guard lock(mutex_);
    std::vector<WorkspaceSummary> summaries;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
        auto name = workspaceNameOf(entry);
        if (!name) continue;
        const auto text = readFileIfExists(entry.path());
        // An entry whose read gives nothing, such as a file removed since the iterator saw it, is
        // left out.
        if (text) summaries.push_back(summarize(std::move(*name), *text));
    }
    // directory_iterator promises no order, so sorting keeps the list stable between calls.
    std::sort(summaries.begin(), summaries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return summaries;
}

std::optional<std::string> WorkspaceStore::readText(std::string_view name) const {
    const auto file = fileFor(name);
    if (file.empty()) return std::nullopt;
    const std::lock_guard lock(mutex_);
    return readFileIfExists(file);
}

void WorkspaceStore::write(std::string_view name, const boost::json::value& bundle) {
    const auto file = fileFor(name);
    if (file.empty()) throw InvalidWorkspaceName("workspace name is empty or too long");
    // Serialising before taking the lock keeps other callers waiting only for the file write.
    const std::string text = json::toJson(bundle);
    {
        const std::lock_guard lock(mutex_);
        writeFileAtomically(file, text);
    }
    // With the lock released, the listener can call back into the store, for instance readText,
    // without waiting on a mutex its own thread holds.
    if (changed_) changed_(name);
}

bool WorkspaceStore::update(std::string_view name, const std::function<void(boost::json::value&)>& edit) {
    const auto file = fileFor(name);
    if (file.empty()) return false;
    {
        const std::lock_guard lock(mutex_);
        const auto text = readFileIfExists(file);
        // An update never creates a workspace: without a file, neither edit nor the listener is
        // called.
        if (!text) return false;
        boost::json::value bundle = json::parseJson(*text);
        // The edit runs under the lock, so other calls wait for it. If it throws, the file keeps
        // its old text and the listener is not told.
        edit(bundle);
        writeFileAtomically(file, json::toJson(bundle));
    }
    if (changed_) changed_(name);
    return true;
}

void WorkspaceStore::setChangeListener(std::function<void(std::string_view name)> listener) {
    changed_ = std::move(listener);
}

}  // namespace quorvel::canvas_dev
