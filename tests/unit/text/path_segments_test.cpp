/*
 * Checks how a path is cut into segments and how a relative path is applied to a folder given as
 * segments. Each relative path runs under both rules for climbing above the top folder.
 */
#include "quorvel_core/text/path_segments.hpp"

#include <gtest/gtest.h>

namespace quorvel::text {
namespace {

using Segments = std::vector<std::string>;

TEST(PathSegments, DropsEmptySegments) {
    EXPECT_EQ(pathSegments("/a//b/"), (Segments{"a", "b"}));
    EXPECT_EQ(pathSegments(""), Segments{});
}

// From {"a"}, "b/../../c" adds b, drops b, drops a and adds c, which leaves {"c"}. One more ".."
// on an empty list is ignored under Stay and gives nullopt under Refuse.
TEST(AppliedPath, DotsApplyToTheFolderAndAboveTheTopEachRuleDecides) {
    const struct {
        Segments folder;
        std::string_view relative;
        std::optional<Segments> staying;
        std::optional<Segments> refusing;
    } cases[] = {
        {{"lib", "src"}, "../y.dart", Segments{"lib", "y.dart"}, Segments{"lib", "y.dart"}},
        {{"lib"}, ".//./a/./b", Segments{"lib", "a", "b"}, Segments{"lib", "a", "b"}},
        {{"a"}, "b/../../c", Segments{"c"}, Segments{"c"}},
        {{"lib"}, "../../top.dart", Segments{"top.dart"}, std::nullopt},
        {{}, "../x", Segments{"x"}, std::nullopt},
        {{}, "", Segments{}, Segments{}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(appliedPath(c.folder, c.relative, AboveTop::Stay), c.staying) << c.relative;
        EXPECT_EQ(appliedPath(c.folder, c.relative, AboveTop::Refuse), c.refusing) << c.relative;
    }
}

}  // namespace
}  // namespace quorvel::text
