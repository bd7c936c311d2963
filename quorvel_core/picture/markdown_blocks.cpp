/*
 * Turns markdown into text blocks by feeding md4c's callbacks to a MarkdownReader. Blocks open and
 * close, span counters hold the current style, and text is added to the last block as runs of one
 * style. List and quote depth becomes the indent of a block when it opens. A callback that returns
 * 1 ends the parse, which is how the block limit takes effect, and what was read until then is
 * still returned.
 */
#include "quorvel_core/picture/markdown_blocks.hpp"

#include <md4c.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <utility>

namespace quorvel::picture {
namespace {

// Heading sizes for levels 1, 2 and 3 to 6.
constexpr std::array<double, 3> kHeadingSizes = {16, 14, 13};
constexpr double kCodeFontSize = 11;
// World units a list level or a quote moves its text to the right.
constexpr double kListIndent = 14;
constexpr double kQuoteIndent = 10;
constexpr std::string_view kBullet = "• ";
constexpr std::string_view kCellSeparator = " | ";
constexpr std::string_view kRule = "———";
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// The character an HTML entity stands for: the five XML ones, the no-break
// space and numeric ones; any other entity stays as written.
std::string entityText(std::string_view entity) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kNamed = {{
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&nbsp;", "\xC2\xA0"}}};
    for (const auto& [name, character] : kNamed)
        if (entity == name) return std::string(character);
    if (!entity.starts_with("&#") || !entity.ends_with(';')) return std::string(entity);
    const bool hex = entity.size() > 3 && (entity[2] == 'x' || entity[2] == 'X');
    // Cuts off the prefix and the semicolon: "&#65;" leaves "65" and "&#x41;" leaves "41", both of
    // which give "A".
    const std::string_view digits = entity.substr(hex ? 3 : 2, entity.size() - (hex ? 4 : 3));
    std::uint32_t code = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
    // No digits, a stray character or a number too large for 32 bits leaves the entity as written.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::string(entity);
    // These values have no valid character to show. The check has to come before U8_APPEND_UNSAFE,
    // which does not test the code it is given.
    if (code == 0 || code > 0x10FFFF || U_IS_SURROGATE(code)) return std::string(kReplacementCharacter);
    std::array<char, U8_MAX_LENGTH> utf8{};
    std::int32_t length = 0;
    U8_APPEND_UNSAFE(utf8.data(), length, code);
    return std::string(utf8.data(), static_cast<std::size_t>(length));
}

// Follows md4c's callbacks: blocks open and close, spans switch styles on
// and off, text lands in the block that is open.
class MarkdownReader {
public:
    explicit MarkdownReader(std::size_t maxBlocks) : maxBlocks_(maxBlocks) {}

    int enterBlock(MD_BLOCKTYPE type, void* detail) {
        switch (type) {
        case MD_BLOCK_H:
            heading_ = true;
            return open(TextBlock{{}, headingSize(static_cast<MD_BLOCK_H_DETAIL*>(detail)->level)});
        case MD_BLOCK_P: return open(TextBlock{});
        case MD_BLOCK_CODE: return open(TextBlock{{}, kCodeFontSize, 0, true});
        case MD_BLOCK_TR:
            // Lets startCell leave out the separator before the first cell of the row.
            firstCell_ = true;
            return open(TextBlock{});
        // Each open list has one entry: 0 stands for bullets, and a numbered list holds the number
        // of its next item.
        case MD_BLOCK_UL: lists_.push_back(0); break;
        case MD_BLOCK_OL: lists_.push_back(static_cast<MD_BLOCK_OL_DETAIL*>(detail)->start); break;
        case MD_BLOCK_LI: startItem(static_cast<MD_BLOCK_LI_DETAIL*>(detail)); break;
        case MD_BLOCK_QUOTE: ++quotes_; break;
        case MD_BLOCK_TH: case MD_BLOCK_TD: startCell(type == MD_BLOCK_TH); break;
        case MD_BLOCK_HR: {
            // A rule comes with no text callback, so its block is opened, filled and closed here.
            if (open(TextBlock{}) != 0) return 1;
            appendText(kRule);
            open_ = false;
            break;
        }
        default: break;
        }
        return 0;
    }

    int leaveBlock(MD_BLOCKTYPE type) {
        switch (type) {
        case MD_BLOCK_H: heading_ = false; open_ = false; break;
        // Closing an item matters for tight lists, where md4c reports no paragraph inside the item
        // and text() has opened the block itself.
        case MD_BLOCK_P: case MD_BLOCK_CODE: case MD_BLOCK_TR: case MD_BLOCK_LI: open_ = false; break;
        case MD_BLOCK_UL: case MD_BLOCK_OL: lists_.pop_back(); break;
        case MD_BLOCK_QUOTE: --quotes_; break;
        case MD_BLOCK_TH: bold_ -= 1; break;
        default: break;
        }
        return 0;
    }

    // These are counters and not flags, so that nested spans of one kind keep the style until the
    // outermost one closes.
    void span(MD_SPANTYPE type, int change) {
        if (type == MD_SPAN_EM) italic_ += change;
        if (type == MD_SPAN_STRONG) bold_ += change;
        if (type == MD_SPAN_CODE) mono_ += change;
    }

    int text(MD_TEXTTYPE type, std::string_view text) {
        // Text can arrive with no block open, as in a tight list item, and then starts one with
        // the current indent and marker.
        if (!open_ && open(TextBlock{}) != 0) return 1;
        switch (type) {
        case MD_TEXT_BR: appendText("\n"); break;
        case MD_TEXT_SOFTBR: appendText(" "); break;
        case MD_TEXT_NULLCHAR: appendText(kReplacementCharacter); break;
        case MD_TEXT_ENTITY: appendText(entityText(text)); break;
        default: appendText(text);
        }
        return 0;
    }

    // Moves the blocks out, so the reader is of no use afterwards; the && makes callers say so
    // with std::move.
    std::vector<TextBlock> finish() && { return std::move(blocks_); }

private:
    static double headingSize(unsigned level) {
        // Level 1 gives 16, level 2 gives 14, and a deeper level such as 5 is clamped to the third
        // entry, 13.
        return kHeadingSizes[std::clamp<std::size_t>(level, 1, kHeadingSizes.size()) - 1];
    }

    // A new block at the depth of the lists and quotes around it; a list
    // item's marker leads its first block. Stops the parse past the limit.
    int open(TextBlock block) {
        if (blocks_.size() >= maxBlocks_) return 1;
        // A list two levels deep inside one quote is moved by 2 * 14 + 10 = 38.
        block.indent = static_cast<double>(lists_.size()) * kListIndent + quotes_ * kQuoteIndent;
        blocks_.push_back(std::move(block));
        open_ = true;
        // The marker is used once, so later paragraphs of the same item get the indent without a
        // second bullet. The clear() is needed because a moved-from string has no specified
        // content.
        if (!marker_.empty()) {
            blocks_.back().runs.insert(blocks_.back().runs.begin(), TextRun{std::move(marker_)});
            marker_.clear();
        }
        return 0;
    }

    void startItem(const MD_BLOCK_LI_DETAIL* item) {
        // Ends the text of the parent item, so that the first item of a nested list does not run
        // on in the same block.
        open_ = false;
        if (item->is_task != 0) {
            marker_ = item->task_mark == ' ' ? "☐ " : "☑ ";
        } else if (lists_.empty() || lists_.back() == 0) {
            marker_ = kBullet;
        } else {
            // The number is read and then raised: a list that starts at 3 gives "3. " and then "4.
            // ".
            marker_ = std::to_string(lists_.back()++) + ". ";
        }
    }

    void startCell(bool header) {
        if (header) bold_ += 1;
        // The exchange reads the flag and clears it in one step, so the cells a, b and c become "a
        // | b | c".
        if (!open_ || std::exchange(firstCell_, false)) return;
        appendText(kCellSeparator);
    }

    void appendText(std::string_view text) {
        // Needs at least one block, which the callers ensure by opening one first. Text in the
        // same style as the last run is joined to it, so a bullet and the plain words after it
        // form one run.
        const TextRun style{"", bold_ > 0 || heading_, italic_ > 0 || quotes_ > 0,
                            mono_ > 0 || blocks_.back().preformatted};
        std::vector<TextRun>& runs = blocks_.back().runs;
        if (runs.empty() || runs.back().bold != style.bold || runs.back().italic != style.italic ||
            runs.back().mono != style.mono) {
            runs.push_back(style);
        }
        runs.back().text += text;
    }

    std::size_t maxBlocks_;
    std::vector<TextBlock> blocks_;
    bool open_ = false;
    bool heading_ = false;
    bool firstCell_ = false;
    std::vector<unsigned> lists_;
    int quotes_ = 0;
    int bold_ = 0;
    int italic_ = 0;
    int mono_ = 0;
    std::string marker_;
};

MarkdownReader& readerOf(void* userdata) { return *static_cast<MarkdownReader*>(userdata); }

}  // namespace

std::vector<TextBlock> markdownBlocks(std::string_view markdown, std::size_t maxBlocks) {
    MarkdownReader reader(maxBlocks);
    MD_PARSER parser{};
    parser.flags = MD_DIALECT_GITHUB;
    // md4c takes plain C function pointers, so these lambdas capture nothing and reach the reader
    // through the user data pointer.
    parser.enter_block = [](MD_BLOCKTYPE type, void* detail, void* self) {
        return readerOf(self).enterBlock(type, detail);
    };
    parser.leave_block = [](MD_BLOCKTYPE type, void*, void* self) { return readerOf(self).leaveBlock(type); };
    parser.enter_span = [](MD_SPANTYPE type, void*, void* self) {
        readerOf(self).span(type, 1);
        return 0;
    };
    parser.leave_span = [](MD_SPANTYPE type, void*, void* self) {
        readerOf(self).span(type, -1);
        return 0;
    };
    parser.text = [](MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* self) {
        return readerOf(self).text(type, std::string_view(text, size));
    };
    // A failed or stopped parse keeps the blocks read so far.
    md_parse(markdown.data(), static_cast<MD_SIZE>(markdown.size()), &parser, &reader);
    return std::move(reader).finish();
}

}  // namespace quorvel::picture
