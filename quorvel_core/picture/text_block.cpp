#include "quorvel_core/picture/text_block.hpp"

#include <algorithm>

namespace quorvel::picture {

using geometry::Rect;
namespace {

// A line is this many times its font size high; the baseline sits one font
// size below the line's top.
constexpr double kLineHeight = 1.3;
// World units between two blocks.
constexpr double kBlockGap = 4;
// DejaVu Sans Mono is a little wider than the measure's advance: set it this
// much smaller so that a measured line never runs past the card.
constexpr double kMonoShrink = 0.95;
constexpr std::string_view kEllipsis = "…";
constexpr std::string_view kTabAsSpaces = "    ";

bool sameStyle(const TextRun& a, const TextRun& b) {
    return a.bold == b.bold && a.italic == b.italic && a.mono == b.mono;
}

double lineWidth(const TextLine& line) {
    double width = 0;
    for (const TextRun& run : line.runs) width += textWidth(run.text, line.fontSize);
    return width;
}

// Collects the lines of the blocks, one line at a time.
class LineBuilder {
public:
    LineBuilder(double width, std::size_t maxLines) : width_(width), maxLines_(maxLines) {}

    // Past the lines anyone draws: the rest of a long text is never wrapped.
    bool full() const { return lines_.size() > maxLines_; }

    void startBlock(const TextBlock& block) {
        flush();
        line_ = TextLine{{}, block.fontSize, block.indent, lines_.empty() ? 0 : kBlockGap};
    }

    double room() const { return width_ - line_.indent - lineWidth(line_); }
    bool atLineStart() const { return line_.runs.empty(); }

    void append(std::string_view text, const TextRun& style) {
        if (text.empty()) return;
        if (line_.runs.empty() || !sameStyle(line_.runs.back(), style)) {
            line_.runs.push_back(style);
            line_.runs.back().text.clear();
        }
        line_.runs.back().text += text;
    }

    // Spaces where a wrapped line ends take no room and would push an
    // ellipsis away from the last word.
    void dropTrailingSpaces() {
        while (!line_.runs.empty()) {
            std::string& text = line_.runs.back().text;
            text.erase(text.find_last_not_of(' ') + 1);
            if (!text.empty()) return;
            line_.runs.pop_back();
        }
    }

    void breakLine() {
        const TextLine next{{}, line_.fontSize, line_.indent, 0};
        lines_.push_back(std::move(line_));
        line_ = next;
    }

    double fontSize() const { return line_.fontSize; }

    std::vector<TextLine> finish() && {
        flush();
        return std::move(lines_);
    }

private:
    void flush() {
        if (!line_.runs.empty()) lines_.push_back(std::move(line_));
        line_ = TextLine{};
    }

    double width_;
    std::size_t maxLines_;
    TextLine line_;
    std::vector<TextLine> lines_;
};

// The next piece of a run: a line feed, a stretch of spaces or a word.
std::string_view nextPiece(std::string_view text) {
    if (text.front() == '\n') return text.substr(0, 1);
    const bool space = text.front() == ' ';
    std::size_t end = 0;
    while (end < text.size() && text[end] != '\n' && (text[end] == ' ') == space) ++end;
    return text.substr(0, end);
}

// The bytes of the UTF-8 code point a text starts with, so that a line too
// narrow for any character still takes one whole.
std::size_t firstCodePointSize(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text.front());
    const std::size_t size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return std::min(size, text.size());
}

void addWord(LineBuilder& lines, std::string_view word, const TextRun& style) {
    while (!word.empty() && !lines.full()) {
        if (textWidth(word, lines.fontSize()) <= lines.room()) return lines.append(word, style);
        if (!lines.atLineStart()) {
            lines.dropTrailingSpaces();
            lines.breakLine();
            continue;
        }
        // Wider than a whole line: split it where the line ends.
        std::string_view head = fittingPrefix(word, lines.room(), lines.fontSize());
        if (head.empty()) head = word.substr(0, firstCodePointSize(word));
        lines.append(head, style);
        lines.breakLine();
        word.remove_prefix(head.size());
    }
}

void wrapRun(LineBuilder& lines, std::string_view text, const TextRun& style) {
    while (!text.empty() && !lines.full()) {
        const std::string_view piece = nextPiece(text);
        text.remove_prefix(piece.size());
        if (piece == "\n") lines.breakLine();
        else if (piece.front() != ' ') addWord(lines, piece, style);
        else if (!lines.atLineStart() && textWidth(piece, lines.fontSize()) <= lines.room()) lines.append(piece, style);
    }
}

// Code keeps its lines and its indentation; what runs past the edge is cut.
void cutRun(LineBuilder& lines, std::string_view text, const TextRun& style) {
    while (!text.empty() && !lines.full()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        std::string expanded;
        for (const char c : line) c == '\t' ? expanded.append(kTabAsSpaces) : expanded.append(1, c);
        if (lines.room() > 0) lines.append(fitted(expanded, lines.room(), lines.fontSize()), style);
        if (end == std::string_view::npos) return;
        lines.breakLine();
        text.remove_prefix(end + 1);
    }
}

// The line with "…" at its end, its last runs cut to make room.
TextLine withEllipsis(TextLine line, double width) {
    const double room = width - line.indent - textWidth(kEllipsis, line.fontSize);
    while (!line.runs.empty() && lineWidth(line) > room) {
        TextRun& last = line.runs.back();
        const double before = lineWidth(line) - textWidth(last.text, line.fontSize);
        last.text = std::string(fittingPrefix(last.text, std::max(0.0, room - before), line.fontSize));
        if (last.text.empty()) line.runs.pop_back();
    }
    if (line.runs.empty()) line.runs.push_back(TextRun{});
    line.runs.back().text += kEllipsis;
    return line;
}

void drawLine(SvgDocument& svg, double left, double baseline, const TextLine& line, std::string_view colour) {
    svg.raw(R"(<text x=")").number(left + line.indent).raw(R"(" y=")").number(baseline);
    svg.raw(R"(" font-size=")").number(line.fontSize).raw(R"(" fill=")").raw(colour);
    svg.raw(R"(" xml:space="preserve">)");
    for (const TextRun& run : line.runs) {
        svg.raw("<tspan");
        if (run.bold) svg.raw(R"( font-weight="bold")");
        if (run.italic) svg.raw(R"( font-style="italic")");
        if (run.mono) {
            svg.raw(R"( font-family="DejaVu Sans Mono, monospace" font-size=")");
            svg.number(line.fontSize * kMonoShrink).raw("\"");
        }
        svg.raw(">").text(run.text).raw("</tspan>");
    }
    svg.raw("</text>\n");
}

}  // namespace

std::vector<TextLine> wrappedLines(const std::vector<TextBlock>& blocks, double width, std::size_t maxLines) {
    LineBuilder lines(width, maxLines);
    for (const TextBlock& block : blocks) {
        if (lines.full()) break;
        lines.startBlock(block);
        for (const TextRun& run : block.runs) {
            if (block.preformatted) cutRun(lines, run.text, run);
            else wrapRun(lines, run.text, run);
        }
    }
    return std::move(lines).finish();
}

void drawTextLines(SvgDocument& svg, const Rect& area, const std::vector<TextLine>& lines, std::string_view colour) {
    double top = area.top;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TextLine& line = lines[i];
        const double bottom = top + line.gapAbove + line.fontSize * kLineHeight;
        if (bottom > area.bottom()) break;
        const bool lastShown = i + 1 < lines.size() &&
                               bottom + lines[i + 1].gapAbove + lines[i + 1].fontSize * kLineHeight > area.bottom();
        const double baseline = top + line.gapAbove + line.fontSize;
        drawLine(svg, area.left, baseline, lastShown ? withEllipsis(line, area.width) : line, colour);
        top = bottom;
    }
}

}  // namespace quorvel::picture
