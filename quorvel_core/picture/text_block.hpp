#pragma once

#include "quorvel_core/geometry/rect.hpp"
#include "quorvel_core/picture/picture_text.hpp"
#include "quorvel_core/picture/svg_document.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::picture {

// A piece of text in one style. A line feed in `text` breaks the line.
struct TextRun {
    std::string text;
    bool bold = false;
    bool italic = false;
    bool mono = false;
};

// A paragraph, heading, list item or code block of a card's body: runs
// that wrap at word boundaries to the body's width, or, when `preformatted`,
// keep their lines and are cut at the right edge instead.
struct TextBlock {
    std::vector<TextRun> runs;
    double fontSize = kBaseFontSize;
    // World units from the body's left edge, for list items and quotes.
    double indent = 0;
    bool preformatted = false;
};

// One drawn line: its runs, set at `fontSize`, `indent` from the left edge.
struct TextLine {
    std::vector<TextRun> runs;
    double fontSize = kBaseFontSize;
    double indent = 0;
    // Space above the line, more where a new block starts.
    double gapAbove = 0;
};

// The blocks broken into lines that fit `width`, with the text measure of
// fitted(). A word wider than a line is split wherever the line ends. Stops
// a little past `maxLines`, so that a drawing can tell that lines were left out.
std::vector<TextLine> wrappedLines(const std::vector<TextBlock>& blocks, double width, std::size_t maxLines);

// Draws the lines from the top of `area` down, as many as fit in its
// height; when some are left out the last drawn line ends in "…".
void drawTextLines(SvgDocument& svg, const geometry::Rect& area, const std::vector<TextLine>& lines,
                   std::string_view colour);

}  // namespace quorvel::picture
