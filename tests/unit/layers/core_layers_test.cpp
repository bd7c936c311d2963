// The core's folders are layers: a folder includes only the folders below
// it. The table names, for every folder, the folders it may include; a new
// folder has to be placed in it before its first file builds into a test run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

using Folders = std::set<std::string>;

// Maps each folder of the core to the folders its files may include. The static table is built
// once, on the first call, and then returned by reference, so iterators taken in separate calls
// belong to the same map and can be compared. Names match exactly and nothing is inherited: an
// entry for "fields" doesn't cover "fields/sql", which has to be listed by itself.
const std::map<std::string, Folders>& allowedIncludes() {
    static const Folders lowLevel = {"text", "json", "geometry"};
    static const Folders typeLevel = {"text", "json", "types", "types/catalog", "fields/sql", "fields"};
    // A folder's own name may be missing from its entry, as the test accepts includes within one
    // folder without asking the table.
    static const Folders model = [] {
        Folders below = typeLevel;
        below.insert("geometry");
        below.insert("scene/model");
        return below;
    }();
    // Takes the set by value, so adding names for one entry leaves the shared base sets as they
    // were.
    static const auto plus = [](Folders below, std::initializer_list<const char*> more) {
        below.insert(more.begin(), more.end());
        return below;
    };
    static const std::map<std::string, Folders> table = {
        {"text", {}},
        {"json", {"text"}},
        {"geometry", {}},
        {"bundle", lowLevel},
        {"types", {"text", "json"}},
        {"types/catalog", {"text", "json", "types"}},
        {"fields/sql", {"text", "json"}},
        {"fields", {"text", "json", "types", "types/catalog", "fields/sql"}},
        {"scene/model", plus(typeLevel, {"geometry"})},
        {"scene/layout", model},
        {"scene/routing", plus(model, {"scene/layout"})},
        {"scene", plus(model, {"scene/layout", "scene/routing"})},
        {"picture", plus(model, {"scene/layout", "scene/routing", "scene"})},
        {"bundle_text", plus(typeLevel, {"geometry", "bundle"})},
        {"code_graph", plus(model, {"bundle", "scene/layout", "scene/routing", "scene"})},
    };
    return table;
}

// The folder of a path relative to the core's root, "" for its root.
std::string folderOf(const fs::path& relative) { return relative.parent_path().generic_string(); }

TEST(CoreLayers, EveryIncludePointsDownTheTable) {
    const fs::path core = fs::path(QUORVEL_SOURCE_DIR) / "quorvel_core";
    // Anchored at the start of the line, so an include behind "//" doesn't match. The capture
    // drops the "quorvel_core/" prefix: "quorvel_core/json/json_read.hpp" gives
    // "json/json_read.hpp", and folderOf turns that into "json".
    const std::regex include(R"re(^\s*#\s*include\s+"quorvel_core/([^"]+)")re");
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(core)) {
        const fs::path ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".hpp")) continue;
        ++files;
        const fs::path relative = fs::relative(entry.path(), core);
        const std::string from = folderOf(relative);
        const auto allowed = allowedIncludes().find(from);
        // Ends the test at the first file whose folder is unlisted, since there is no entry to
        // check its includes against. A source lying directly in the core's root has the folder ""
        // and stops here too.
        ASSERT_NE(allowed, allowedIncludes().end()) << relative << ": its folder has no place in the table";
        std::ifstream in(entry.path());
        std::string line;
        std::smatch match;
        while (std::getline(in, line)) {
            if (!std::regex_search(line, match, include)) continue;
            const std::string to = folderOf(fs::path(match[1].str()));
            // EXPECT rather than ASSERT, so one run reports each forbidden include it meets.
            EXPECT_TRUE(to == from || allowed->second.contains(to))
                << relative.generic_string() << " includes quorvel_core/" << match[1] << ": " << from
                << " may not include " << to;
        }
    }
    // Without this floor a folder that exists but holds no sources would pass, the loop having
    // checked nothing.
    EXPECT_GT(files, 100) << "the core's sources were not found under " << core;
}

}  // namespace
