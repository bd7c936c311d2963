/*
 * Draws one card as SVG. drawCard makes a CardDrawing for the length of the call, and draw()
 * paints the box and then takes one path: a title alone, a table, body text, or slot bands
 * followed by rows. SVG paints later shapes over earlier ones, so the box comes before the header
 * and both come before the text on them. Rows and bands hold tops relative to the card, which
 * baseline() and the box offsets turn into world coordinates.
 */
#include "quorvel_core/picture/card_picture.hpp"

#include "quorvel_core/fields/data_table.hpp"
#include "quorvel_core/fields/field_labels.hpp"
#include "quorvel_core/fields/format_value.hpp"
#include "quorvel_core/picture/card_body.hpp"
#include "quorvel_core/picture/picture_text.hpp"
#include "quorvel_core/picture/readable_colour.hpp"
#include "quorvel_core/picture/text_block.hpp"
#include "quorvel_core/scene/layout/card_metrics.hpp"
#include "quorvel_core/scene/layout/card_text.hpp"
#include "quorvel_core/scene/model/mirror_node.hpp"

#include <algorithm>
#include <optional>

namespace quorvel::picture {

using geometry::Rect;
namespace {

namespace bj = boost::json;
using geometry::Point;
using geometry::Rect;

constexpr double kTextInset = 8;
constexpr double kDefaultRadius = 6;
// World units between a body's text and the header above and the edge below.
constexpr double kBodyInset = 4;
// The least height a body line takes: code's 11 at 1.3 lines.
constexpr double kSmallestLineHeight = 14;
// A row's value sits at the right edge; code in a monospace face, a size
// smaller so that it keeps to the measure.
constexpr const char* kValueStyle = " text-anchor=\"end\"";
constexpr const char* kCodeValueStyle = " text-anchor=\"end\" font-family=\"DejaVu Sans Mono, monospace\"";
// World units: a "data-table" card's column names sit below its header.
constexpr double kTableColumnsTop = 28;
using scene::layout::kTableHeadHeight;
using scene::layout::kTableMaxShownRows;
using scene::layout::kTableRowHeight;
// A picture never shows what the scene text hides.
constexpr auto kMasked = scene::layout::HiddenValues::masked;

// A missing type, a missing key and a value that is not a string all give an empty string, so the
// constructor below can pass the result on without checks of its own.
std::string colourKey(const types::NodeType* type, const char* key) {
    if (type == nullptr) return {};
    const bj::value* value = type->raw().if_contains(key);
    return value != nullptr && value->is_string() ? std::string(value->get_string()) : std::string();
}

double radiusOf(const types::NodeType* type) {
    if (type == nullptr) return kDefaultRadius;
    const bj::value* value = type->raw().if_contains("radius");
    if (value == nullptr || !value->is_number()) return kDefaultRadius;
    // Limits the corner radius to 0 to 24: a type that asks for 40 gets 24, and one that asks for
    // -3 gets 0.
    return std::clamp(value->to_number<double>(), 0.0, 24.0);
}

// The colours of a card, from its type where the type has them.
struct CardColours {
    // The order of these members matters, because C++ initialises them as declared: textColour is
    // worked out from fill and titleTextColour from titleFill, so each fill must stay above the
    // text colour that reads it.
    std::string fill;
    std::string stroke;
    std::string titleFill;
    // The type's text colour where it has one, else one that reads on the
    // fill below the text.
    std::string textColour;
    std::string titleTextColour;
    double radius;

    explicit CardColours(const types::NodeType* type)
        : fill(colourOr(colourKey(type, "fill"), "#ffffff")),
          stroke(colourOr(colourKey(type, "stroke"), "#8a919c")),
          titleFill(colourOr(colourKey(type, "titleFill"), "#e9edf2")),
          textColour(readableTextColour(fill, colourKey(type, "textColor"))),
          titleTextColour(readableTextColour(titleFill, colourKey(type, "textColor"))),
          radius(radiusOf(type)) {}

    std::string boxStyle(bool dashed) const {
        std::string style = "fill=\"" + fill + "\" stroke=\"" + stroke + "\" stroke-width=\"1.2\"";
        if (dashed) style += " stroke-dasharray=\"5 3\"";
        return style;
    }
    std::string textStyle(double size, const char* extra = "") const { return styleOf(textColour, size, extra); }
    std::string titleTextStyle(double size, const char* extra = "") const {
        return styleOf(titleTextColour, size, extra);
    }

private:
    // The size is cut to a whole number, so a fractional font size would lose its fraction.
    // `extra` is appended straight after a closing quote and therefore has to begin with a space.
    static std::string styleOf(const std::string& colour, double size, const char* extra) {
        return "font-size=\"" + std::to_string(static_cast<int>(size)) + "\" fill=\"" + colour + "\"" + extra;
    }
};

class CardDrawing {
public:
    // colours_ is built from a pointer into type_, so type_ must stay declared before it.
    // CardColours copies what it needs and does not keep the pointer.
    CardDrawing(SvgDocument& svg, const scene::TypedNode& card)
        : svg_(svg), card_(card), box_(card.bounds()), type_(card.nodeType()),
          colours_(type_ ? &*type_ : nullptr), metrics_(scene::layout::metricsOf(card)) {}

    void draw() {
        // Only a mirror passes the cast, which gives it the dashed outline.
        svg_.rect(box_, colours_.radius, colours_.boxStyle(dynamic_cast<const scene::MirrorNode*>(&card_)));
        // Everything after this line may dereference type_, so a card without a type has to leave
        // here with its name, or its type id when it has no name.
        if (!type_) return drawTitleOnly(card_.name.value_or(card_.typeId));
        if (card_.renderCollapsed()) return drawTitleOnly(scene::layout::collapsedLabel(card_, *type_, kMasked));
        drawHeader();
        // A data table is laid out as a table only as a full card of its own.
        if (card_.typeId == "data-table" && !card_.fieldId && !card_.compact) return drawTable();
        // The body text is for cards with neither rows nor bands. A card with bands but no rows
        // still goes on to draw its bands.
        if (card_.rows.empty() && card_.slotBands.empty()) return drawBody();
        for (const scene::SlotBand& band : card_.slotBands) drawSlotBand(band);
        drawRows();
    }

private:
    double fontSize() const { return card_.compact ? 10 : 12; }
    double left() const { return box_.left + kTextInset; }
    double innerWidth() const { return box_.width - 2 * kTextInset; }
    // SVG places text by its baseline, so the middle of the row is lowered by 0.35 of the font
    // size to centre the letters by eye. A row at top 40 with height 20 and font size 12 gets 40 +
    // 10 + 4.2, which is 54.2 below the card's top.
    double baseline(double top, double height) const { return box_.top + top + height / 2 + fontSize() * 0.35; }

    void drawTitleOnly(const std::string& title) {
        svg_.label({left(), baseline(0, box_.height)}, fitted(title, innerWidth()), colours_.textStyle(fontSize()));
    }

    void drawHeader() {
        // The strip is no taller than the card, so it does not stick out below a card shorter than
        // its header.
        const Rect header{box_.left, box_.top, box_.width, std::min(metrics_.headerHeight, box_.height)};
        svg_.rect(header, colours_.radius, "fill=\"" + colours_.titleFill + "\"");
        std::string title = scene::layout::cardTitle(card_, *type_);
        // The icon is added before fitting, so that its width counts against the space for the
        // title.
        if (const auto icon = scene::layout::cardIcon(card_, *type_)) title = *icon + " " + title;
        svg_.label({left(), baseline(0, metrics_.headerHeight)}, fitted(title, innerWidth()),
                   colours_.titleTextStyle(fontSize(), " font-weight=\"bold\""));
    }

    void drawSlotBand(const scene::SlotBand& band) {
        // A caption row that starts where the band starts takes the first part of it. The outline
        // then begins below the caption while its bottom stays where it was.
        const double top = band.top + (hasCaptionAt(band.top) ? scene::layout::kCaptionRowHeight : 0);
        const Rect area{box_.left + kTextInset, box_.top + top, box_.width - 2 * kTextInset, band.bottom - top};
        svg_.rect(area, 4,
                  "fill=\"none\" stroke=\"" + colours_.stroke + "\" stroke-dasharray=\"3 3\" stroke-opacity=\"0.6\"");
    }

    bool hasCaptionAt(double top) const {
        // The tops are compared exactly, so the layout has to give the caption row and its band
        // the same number. slotFieldAt relies on this too.
        return std::any_of(card_.rows.begin(), card_.rows.end(),
                           [&](const scene::TypedRow& row) { return !row.id && row.top == top; });
    }

    // Value rows name their field. Caption rows do not: a caption that
    // starts a slot band names the slot's field; the others belong to the
    // "label" fields, in field order.
    void drawRows() {
        std::vector<types::FieldDef> labels;
        for (const types::FieldDef& field : type_->fields())
            if (field.kind() == "label") labels.push_back(field);
        // Moves on only when a caption uses up a label field. With label fields A and B and the
        // rows caption, value, slot caption, caption, the captions read A, the slot's name, then
        // B. Captions left over once the labels run out draw nothing.
        std::size_t nextLabel = 0;
        for (const scene::TypedRow& row : card_.rows) {
            if (row.id) {
                drawValueRow(row);
                continue;
            }
            if (const auto slot = slotFieldAt(row.top)) {
                drawCaption(row, *slot);
            } else if (nextLabel < labels.size()) {
                drawCaption(row, fields::fieldLabel(labels[nextLabel++]));
            }
        }
    }

    std::optional<std::string> slotFieldAt(double top) const {
        for (const scene::SlotBand& band : card_.slotBands) {
            if (band.top != top) continue;
            const auto field = type_->field(band.fieldId);
            // A band whose field the type does not have shows the raw field id. An empty result
            // further down means that no band starts at this top, which sends drawRows to the
            // label fields.
            return field ? fields::fieldLabelFor(*type_, *field, *card_.values) : band.fieldId;
        }
        return std::nullopt;
    }

    void drawCaption(const scene::TypedRow& row, const std::string& caption) {
        svg_.label({left(), baseline(row.top, row.height)}, fitted(caption, innerWidth()),
                   colours_.textStyle(fontSize(), " font-style=\"italic\" fill-opacity=\"0.75\""));
    }

    void drawValueRow(const scene::TypedRow& row) {
        const auto field = type_->field(*row.id);
        // A row whose id the type does not know is left blank; the rows after it keep their
        // places, since each carries its own top.
        if (!field) return;
        const double y = baseline(row.top, row.height);
        // Label and value share the line, one from the left and one from the right, so each is
        // fitted to half of it. A card 216 wide has 200 inside the insets, which is 100 for each.
        const double half = innerWidth() / 2;
        svg_.label({left(), y}, fitted(fields::fieldLabelFor(*type_, *field, *card_.values), half),
                   colours_.textStyle(fontSize(), " fill-opacity=\"0.7\""));
        const std::string value = scene::layout::displayValue(card_, *type_, *field, kMasked);
        const bool code = isCodeField(card_, *type_, *field);
        // The smaller size goes both to fitted() and to the style, so that the text is measured at
        // the size it is drawn: 11 for code on a full card, 9 on a compact one.
        const double size = code ? fontSize() - 1 : fontSize();
        svg_.label({box_.right() - kTextInset, y}, fitted(value, half, size),
                   colours_.textStyle(size, code ? kCodeValueStyle : kValueStyle));
    }

    // A content card keeps the height it was given and has no rows: its
    // body shows its text, or its values line by line.
    void drawBody() {
        const double top = box_.top + metrics_.headerHeight + kBodyInset;
        const Rect area{left(), top, innerWidth(), box_.bottom() - kBodyInset - top};
        // Besides skipping a body with no room, this keeps a negative height from reaching the
        // conversion to an unsigned count below.
        if (area.height <= 0 || area.width <= 0) return;
        // An upper bound on the lines that can fit, rounded up so that a partly filled last line
        // is not lost: a height of 100 gives 7 + 1 = 8. It limits both the blocks read and the
        // lines wrapped, so a long text costs no more than the card can show.
        const auto maxLines = static_cast<std::size_t>(area.height / kSmallestLineHeight) + 1;
        const std::vector<TextLine> lines = wrappedLines(cardBodyBlocks(card_, *type_, maxLines), area.width, maxLines);
        drawTextLines(svg_, area, lines, colours_.textColour);
    }

    void drawTable() {
        const fields::DataTableCardData table = fields::dataTableCardData(*card_.values);
        // Also keeps the column width below from being divided by zero.
        if (table.columns.empty()) return;
        const double columnWidth = innerWidth() / static_cast<double>(table.columns.size());
        const auto cellX = [&](std::size_t column) { return left() + columnWidth * static_cast<double>(column); };
        for (std::size_t column = 0; column < table.columns.size(); ++column) {
            // Centres the column names in the strip between kTableColumnsTop and kTableHeadHeight,
            // under the title. The first data row starts at kTableHeadHeight.
            svg_.label({cellX(column), baseline(kTableColumnsTop, kTableHeadHeight - kTableColumnsTop)},
                       fitted(table.columns[column], columnWidth), colours_.textStyle(fontSize(), " font-weight=\"bold\""));
        }
        // Rows past the limit are left out of the picture, whatever the height of the card.
        const std::size_t shown = std::min(table.rows.size(), kTableMaxShownRows);
        for (std::size_t row = 0; row < shown; ++row) {
            const double top = kTableHeadHeight + kTableRowHeight * static_cast<double>(row);
            for (std::size_t column = 0; column < table.columns.size(); ++column) {
                // Cells are looked up by column name, so the order of keys in a row does not
                // matter and a row without the key gets an empty cell.
                const bj::value* cell = table.rows[row].if_contains(table.columns[column]);
                const std::string text = cell == nullptr ? "" : fields::formatFieldValue(*cell);
                svg_.label({cellX(column), baseline(top, kTableRowHeight)}, fitted(text, columnWidth),
                           colours_.textStyle(fontSize()));
            }
        }
    }

    SvgDocument& svg_;
    const scene::TypedNode& card_;
    Rect box_;
    std::optional<types::NodeType> type_;
    CardColours colours_;
    const scene::layout::CardMetrics& metrics_;
};

}  // namespace

void drawCard(SvgDocument& svg, const scene::TypedNode& card) { CardDrawing(svg, card).draw(); }

}  // namespace quorvel::picture
