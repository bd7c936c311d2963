#pragma once

#include "quorvel_core/geometry/point.hpp"
#include "quorvel_core/geometry/rect.hpp"

#include <span>
#include <string>
#include <string_view>

namespace quorvel::picture {

// The markup of one SVG picture, written element by element. Every number
// goes through number() and every text through text(), so the document is
// well-formed XML whatever a workspace holds: non-finite numbers become 0,
// and characters XML cannot carry become spaces.
class SvgDocument {
public:
    // Opens the picture on the world rectangle `view`.
    explicit SvgDocument(const geometry::Rect& view);

    // An element's attributes are written raw by the caller through these.
    SvgDocument& number(double value);
    SvgDocument& text(std::string_view value);
    SvgDocument& raw(std::string_view markup);
    SvgDocument& points(std::span<const geometry::Point> points);

    // The elements the pictures are made of; `style` is a raw attribute
    // list such as fill="#fff" stroke="#000".
    void rect(const geometry::Rect& box, double radius, std::string_view style);
    void polyline(std::span<const geometry::Point> points, std::string_view style);
    void polygon(std::span<const geometry::Point> points, std::string_view style);
    void ellipse(const geometry::Rect& box, std::string_view style);
    void label(geometry::Point at, std::string_view content, std::string_view style);

    // Closes the picture and hands over its markup.
    std::string finish() &&;

private:
    std::string markup_;
};

// A colour from a workspace is written only in the "#" + hex form, so that
// no outside text lands in an attribute unchecked; anything else gives the
// fallback.
std::string_view colourOr(std::string_view colour, std::string_view fallback);

}  // namespace quorvel::picture
