/*
 * Checks that fileStemFor turns a name into a file stem of lowercase letters, digits, underscore,
 * hyphen and percent escapes, and that nameFromFileStem undoes it while refusing stems the encoder
 * would not write.
 */
#include "canvas_dev/file_names.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace quorvel::canvas_dev {
namespace {

TEST(FileNames, AnyNameBecomesOneHarmlessFileNameAndComesBack) {
    const std::string names[] = {".",     "..",        "a/b",     "../etc/passwd", "q?x#y%z", "with space",
                                 "Схема", "MixedCase", "mixedcase", std::string("nul\0byte", 8), "plain_name-1"};
    std::set<std::string> stems;
    for (const auto& name : names) {
        const auto stem = fileStemFor(name);
        ASSERT_TRUE(stem) << name;
        EXPECT_EQ(stem->find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_-%ABCDEF"), std::string::npos) << *stem;
        EXPECT_EQ(nameFromFileStem(*stem), name) << *stem;
        stems.insert(*stem);
    }
    // Case folding file systems must not merge two workspaces.
    EXPECT_EQ(stems.size(), std::size(names));
    EXPECT_EQ(fileStemFor(".."), "%2E%2E");
    EXPECT_EQ(fileStemFor("plain_name-1"), "plain_name-1");
}

TEST(FileNames, NamesThatCannotBeFilesAreRefused) {
    EXPECT_FALSE(fileStemFor(""));
    EXPECT_FALSE(fileStemFor(std::string(100, '/')));  // 300 bytes once encoded
    EXPECT_TRUE(fileStemFor(std::string(80, '/')));
}

TEST(FileNames, StemsNotWrittenByTheEncoderAreIgnored) {
    // %61 escapes a plain 'a', which the encoder leaves as it is, and %2e is the lowercase
    // spelling of %2E; accepting either would let two file stems stand for one name.
    for (const char* stem : {"", "a.b", "%2e", "%61", "x%4", "x%", "%ZZ", "Upper", ".write-abc123"}) {
        EXPECT_FALSE(nameFromFileStem(stem)) << stem;
    }
}

}  // namespace
}  // namespace quorvel::canvas_dev
