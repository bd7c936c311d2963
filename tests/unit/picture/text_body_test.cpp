/*
 * Follows text from markdown to the picture in three stages: markdown becomes blocks of styled
 * runs, blocks are wrapped into lines for a given width, and lines are drawn into a box of a given
 * height. Helpers turn blocks and lines back into short strings, so that a case can state style,
 * size and indent in one literal. Each stage has a limit of its own: a count of blocks or lines, a
 * width, or a height.
 */
#include "quorvel_core/geometry/rect.hpp"
#include "quorvel_core/picture/markdown_blocks.hpp"
#include "quorvel_core/picture/picture_text.hpp"
#include "quorvel_core/picture/text_block.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pic = quorvel::picture;

namespace {

// Runs with their styles as markdown would write them.
std::string styled(const std::vector<pic::TextRun>& runs) {
    std::string out;
    for (const pic::TextRun& run : runs) {
        std::string text = run.text;
        // The order fixes the nesting: mono is innermost and bold outermost, so a run with all
        // three reads **_`x`_**.
        if (run.mono) text = "`" + text + "`";
        if (run.italic) text = "_" + text + "_";
        if (run.bold) text = "**" + text + "**";
        out += text;
    }
    return out;
}

// Blocks one a line: font size, indent when there is one, "pre" for code, runs.
std::string describe(const std::vector<pic::TextBlock>& blocks) {
    std::string out;
    for (const pic::TextBlock& block : blocks) {
        out += std::to_string(static_cast<int>(block.fontSize));
        if (block.indent > 0) out += ">" + std::to_string(static_cast<int>(block.indent));
        if (block.preformatted) out += " pre";
        out += " |" + styled(block.runs) + "|\n";
    }
    return out;
}

TEST(MarkdownBlocks, StylesHeadingsEmphasisListsCodeQuotesAndTables) {
    struct Case {
        std::string_view markdown;
        std::string_view blocks;
    };
    // Body text is size 12, and headings go 16, 14 and then 13 for the fourth level. Each list
    // level indents by 14, so the inner item stands at 28. A quote is indented by 10 and set in
    // italics. &#0; becomes U+FFFD, while an unknown entity stays as written.
    for (const Case& c : {
             Case{"# Title\n## Sub\n#### Deep", "16 |**Title**|\n14 |**Sub**|\n13 |**Deep**|\n"},
             Case{"plain *em* **strong** `code`\nnext line", "12 |plain _em_ **strong** `code` next line|\n"},
             Case{"- one\n- two\n  1. inner", "12>14 |• one|\n12>14 |• two|\n12>28 |1. inner|\n"},
             Case{"3. three\n4. four", "12>14 |3. three|\n12>14 |4. four|\n"},
             Case{"- [x] done\n- [ ] open", "12>14 |☑ done|\n12>14 |☐ open|\n"},
             Case{"```\nint a;\n  b();\n```", "11 pre |`int a;\n  b();\n`|\n"},
             Case{"> quoted", "12>10 |_quoted_|\n"},
             Case{"| a | b |\n|---|---|\n| 1 | 2 |", "12 |**a | b**|\n12 |1 | 2|\n"},
             Case{"a &amp; b &#x416; &#0; &bogus;", "12 |a & b Ж \xEF\xBF\xBD &bogus;|\n"},
             Case{"line  \nbreak", "12 |line\nbreak|\n"},
             Case{"", ""},
         }) {
        EXPECT_EQ(describe(pic::markdownBlocks(c.markdown, 100)), c.blocks) << c.markdown;
    }
}

TEST(MarkdownBlocks, StopsReadingAtTheLimit) {
    std::string many;
    for (int i = 0; i < 1000; ++i) many += "paragraph\n\n";
    EXPECT_EQ(pic::markdownBlocks(many, 5).size(), 5u);
}

// Lines as text, one a line, with their indent.
std::string linesOf(const std::vector<pic::TextLine>& lines) {
    std::string out;
    for (const pic::TextLine& line : lines) out += (line.indent > 0 ? ">" : "") + styled(line.runs) + "\n";
    return out;
}

TEST(WrappedLines, WrapAtWordsSplitLongWordsAndCutCode) {
    // 70 world units hold 10 units of text at the base size.
    struct Case {
        pic::TextBlock block;
        std::string_view lines;
    };
    const auto plain = [](std::string text) { return pic::TextBlock{{pic::TextRun{std::move(text)}}}; };
    // Code is cut, not wrapped: the middle line has 19 characters, so 9 are kept and the ellipsis
    // is the tenth. The tab is widened to four spaces.
    pic::TextBlock code{{pic::TextRun{"short\nfar too long a line\n\tx", false, false, true}}, 12, 0, true};
    // The indent of 14 leaves 56 of the 70 units, or 8 characters: "• bold" fits with 6, but
    // "words here" needs 10 and is split.
    pic::TextBlock listItem{{pic::TextRun{"• "}, pic::TextRun{"bold words here", true}}, 12, 14};
    for (const Case& c : {
             Case{plain("one two three four"), "one two\nthree four\n"},
             Case{plain("abcdefghijklmnopqrstuvwxyz"), "abcdefghij\nklmnopqrst\nuvwxyz\n"},
             Case{plain("a\n\nb   c"), "a\n\nb   c\n"},
             Case{plain("слово слово"), "слово\nслово\n"},
             Case{code, "`short`\n`far too l…`\n`    x`\n"},
             Case{listItem, ">• **bold**\n>**words**\n>**here**\n"},
         }) {
        EXPECT_EQ(linesOf(pic::wrappedLines({c.block}, 70, 100)), c.lines) << describe({c.block});
    }
}

TEST(WrappedLines, EveryLineKeepsToTheWidth) {
    const std::vector<pic::TextBlock> blocks = {
        pic::TextBlock{{pic::TextRun{"Ширина строки не больше ширины карточки, даже для длинныхсловбезпробелов"}}},
        pic::TextBlock{{pic::TextRun{"# heading words"}}, 16}};
    for (const double width : {30.0, 70.0, 123.0}) {
        for (const pic::TextLine& line : pic::wrappedLines(blocks, width, 100)) {
            // The indent is part of the width, so it is counted before the runs. Runs are measured
            // at the line's own font size, as a heading at 16 takes more room than body text.
            double used = line.indent;
            for (const pic::TextRun& run : line.runs) used += pic::textWidth(run.text, line.fontSize);
            EXPECT_LE(used, width) << width;
        }
    }
}

// A line too narrow for one character still takes whole characters, so the
// picture stays valid UTF-8.
TEST(WrappedLines, ALineTooNarrowForACharacterTakesOneWhole) {
    // The indent of 20 leaves 4 of the 24 units, less than the 7 that one unit of text takes at
    // size 12. Ж has two bytes in UTF-8 and the emoji four, so a cut by bytes would show here.
    const auto lines = pic::wrappedLines({pic::TextBlock{{pic::TextRun{"ЖЖ😀"}}, 12, 20}}, 24, 100);
    EXPECT_EQ(linesOf(lines), ">Ж\n>Ж\n>😀\n");
}

std::string drawn(const std::vector<pic::TextLine>& lines, double height) {
    pic::SvgDocument svg({0, 0, 100, height});
    pic::drawTextLines(svg, {0, 0, 100, height}, lines, "#000000");
    return std::move(svg).finish();
}

std::size_t count(const std::string& text, std::string_view part) {
    std::size_t found = 0;
    // The search resumes one byte after the last match, so overlapping matches would count too.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
    return found;
}

TEST(DrawTextLines, DrawsWhatFitsAndEndsACutTextWithAnEllipsis) {
    const std::vector<pic::TextLine> lines =
        pic::wrappedLines({pic::TextBlock{{pic::TextRun{"l1\nl2\nl3\nl4"}}}}, 100, 100);
    // Lines of the base size take 15.6 units each.
    const std::string all = drawn(lines, 80);
    EXPECT_EQ(count(all, "<text"), 4u);
    EXPECT_EQ(count(all, "…"), 0u);
    // Two lines take 31.2 of the 40 units and a third would end at 46.8, so the ellipsis goes on
    // the second.
    const std::string cut = drawn(lines, 40);
    EXPECT_EQ(count(cut, "<text"), 2u);
    EXPECT_EQ(count(cut, ">l2…</tspan>"), 1u) << cut;
    // The box is lower than a single line, so nothing is drawn, not even an ellipsis.
    EXPECT_EQ(count(drawn(lines, 10), "<text"), 0u);
}

}  // namespace
