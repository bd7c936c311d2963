/*
 * Checks that a mount maps request paths to real paths under one folder. Mounts::add registers a
 * name=directory spec, and resolve turns a mount name and a path into the mount's canonical root
 * and the target in it, or throws MountRefused with the reason. The path is normalised and its
 * symlinks are followed, so a link out of the folder is refused just like a climb with two dots.
 */
#include "canvas_dev/mounts.hpp"
#include "temp_folder.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace quorvel::canvas_dev {
namespace {

namespace fs = std::filesystem;

// A mount "proj" over <tmp>/proj with src/a.cpp, a symlink to src inside it
// and symlinks to a folder and a file beside the mount.
class MountsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(project() / "src");
        fs::create_directories(temp_.path() / "secret");
        std::ofstream(project() / "src" / "a.cpp") << "int a;\n";
        std::ofstream(temp_.path() / "secret" / "key") << "k\n";
        fs::create_directory_symlink(project() / "src", project() / "inside");
        fs::create_directory_symlink(temp_.path() / "secret", project() / "outside");
        fs::create_symlink(temp_.path() / "secret" / "key", project() / "key");
        mounts_.add("proj=" + project().string());
    }
    fs::path project() const { return temp_.path() / "proj"; }
    // Canonical because resolve follows symlinks, and the temporary folder itself may lie behind
    // one.
    fs::path root() const { return fs::canonical(project()); }

    test_support::TempFolder temp_;
    Mounts mounts_;
};

TEST_F(MountsTest, PathsInsideTheMountResolveToTheirDirectory) {
    const struct {
        std::string path;
        fs::path expected;
    } cases[] = {
        {"", ""}, {"src", "src"}, {"src/", "src"}, {"./src//", "src"}, {"src/a.cpp", "src/a.cpp"}, {"inside", "src"},
        // Normalised before the check: these never leave the mount.
        {"src/../src", "src"}, {"src/..", ""}, {"/src", "src"}, {"/", ""},
    };
    for (const auto& c : cases) {
        const MountedPath resolved = mounts_.resolve("proj", c.path);
        EXPECT_EQ(resolved.root, root()) << c.path;
        // Appending an empty path would add a trailing separator, and root() with that compares
        // unequal to root().
        EXPECT_EQ(resolved.target, c.expected.empty() ? root() : root() / c.expected) << c.path;
    }
}

TEST_F(MountsTest, PathsThatLeaveTheMountOrDoNotExistAreRefused) {
    // The NUL case gives its length, 5, because the literal would otherwise end after src.
    const struct {
        std::string mount;
        std::string path;
        std::string error;
    } cases[] = {
        {"proj", "..", "path .. leads out of the mount"},
        {"proj", "src/../../secret", "path src/../../secret leads out of the mount"},
        {"proj", "src/../..", "path src/../.. leads out of the mount"},
        // A leading "/" is the mount's root, as the code schema tool sends it.
        {"proj", "/etc", "no path etc in mount proj"},
        {"proj", "src/./x/../missing/", "no path src/missing in mount proj"},
        {"proj", "outside", "path outside leads out of the mount"},
        {"proj", "outside/key", "path outside/key leads out of the mount"},
        {"proj", "key", "path key leads out of the mount"},
        {"proj", "missing", "no path missing in mount proj"},
        {"proj", std::string("src\0x", 5), "path holds a NUL character"},
        {"other", "", "no mount other"},
    };
    for (const auto& c : cases) {
        try {
            // The call has to throw; a plain EXPECT_THROW would not check the message.
            mounts_.resolve(c.mount, c.path);
            ADD_FAILURE() << c.path << " was not refused";
        } catch (const MountRefused& e) {
            EXPECT_EQ(std::string(e.what()), c.error) << c.path;
        }
    }
}

TEST_F(MountsTest, AMountWhoseFolderWentAwayOrBecameAFileIsNamed) {
    mounts_.add("gone=" + (project() / "src").string());
    fs::remove_all(project() / "src");
    for (int round = 0; round < 2; ++round) {
        try {
            mounts_.resolve("gone", "");
            ADD_FAILURE() << "round " << round << " was not refused";
        } catch (const MountRefused& e) {
            EXPECT_EQ(std::string(e.what()), "mount gone is no longer a folder") << round;
        }
        // The first round finds the folder gone; this file then takes its place for the second.
        // Both come after add accepted the folder, so resolve must check again on its own.
        std::ofstream(project() / "src") << "now a file\n";
    }
}

TEST_F(MountsTest, BadMountOptionsAreRefused) {
    // In order: an empty name, no equals sign, a folder that does not exist, a path that is no
    // folder, and a name already in use.
    for (const std::string& spec : std::vector<std::string>{"=" + project().string(), "noequals", "x=" + (temp_.path() / "none").string(),
                                   "x=" + (project() / "src" / "a.cpp").string(), "proj=" + project().string()}) {
        EXPECT_THROW(mounts_.add(spec), std::invalid_argument) << spec;
    }
    // The name ends at the first "="; the directory may hold more.
    fs::create_directory(project() / "a=b");
    mounts_.add("eq=" + (project() / "a=b").string());
    EXPECT_EQ(mounts_.resolve("eq", "").target, root() / "a=b");
}

}  // namespace
}  // namespace quorvel::canvas_dev
