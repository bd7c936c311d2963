/*
 * Builds an SVG picture as one growing string. The constructor writes the opening tag, each shape
 * method appends a whole element, and finish() adds the closing tag, so elements appear in call
 * order and later ones paint over earlier ones. The low-level writers return the document so that
 * calls can be chained. Only text() escapes; raw() and the style arguments go in as they are.
 */
#include "quorvel_core/picture/svg_document.hpp"

#include <array>
#include <charconv>
#include <cmath>

namespace quorvel::picture {

SvgDocument::SvgDocument(const geometry::Rect& view) {
    markup_ = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox=")";
    // The view's size serves as both viewBox and width and height, so one world unit is one SVG
    // pixel at natural scale.
    number(view.left).raw(" ").number(view.top).raw(" ").number(view.width).raw(" ").number(view.height);
    raw(R"(" width=")").number(view.width).raw(R"(" height=")").number(view.height);
    raw(R"(" font-family="DejaVu Sans, sans-serif">)");
    raw("\n");
}

SvgDocument& SvgDocument::number(double value) {
    if (!std::isfinite(value)) value = 0;
    // Two decimals are finer than any screen shows and keep the file small.
    const double rounded = std::round(value * 100) / 100;
    std::array<char, 32> buffer;
    // A tiny negative such as -0.004 rounds to negative zero, which would print as "-0"; the
    // comparison turns it into plain 0.
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), rounded == 0 ? 0.0 : rounded);
    markup_.append(buffer.data(), written.ptr);
    return *this;
}

// XML 1.0 has no place for the C0 controls but tab, line feed and carriage
// return, nor for U+FFFE and U+FFFF: those become spaces.
SvgDocument& SvgDocument::text(std::string_view value) {
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // Both code points are three bytes long, EF BF BE and EF BF BF; the whole sequence gives
        // one space.
        if (c == '\xEF' && value.substr(i, 2) == "\xEF\xBF" && i + 2 < value.size() &&
            (value[i + 2] == '\xBE' || value[i + 2] == '\xBF')) {
            markup_ += ' ';
            i += 2;
            continue;
        }
        switch (c) {
            case '&': markup_ += "&amp;"; break;
            case '<': markup_ += "&lt;"; break;
            case '>': markup_ += "&gt;"; break;
            case '"': markup_ += "&quot;"; break;
            // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative
            // and turn into spaces. Tab, line feed and carriage return become spaces too.
            default: markup_ += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
        }
    }
    return *this;
}

SvgDocument& SvgDocument::raw(std::string_view markup) {
    markup_ += markup;
    return *this;
}

SvgDocument& SvgDocument::points(std::span<const geometry::Point> points) {
    bool first = true;
    for (const geometry::Point& point : points) {
        if (!first) raw(" ");
        first = false;
        number(point.x).raw(",").number(point.y);
    }
    return *this;
}

void SvgDocument::rect(const geometry::Rect& box, double radius, std::string_view style) {
    raw(R"(<rect x=")").number(box.left).raw(R"(" y=")").number(box.top);
    // SVG does not allow negative sizes, so a width of -5 is written as 0.
    raw(R"(" width=")").number(std::max(0.0, box.width)).raw(R"(" height=")").number(std::max(0.0, box.height));
    if (radius > 0) raw(R"(" rx=")").number(radius);
    raw("\" ").raw(style).raw("/>\n");
}

void SvgDocument::polyline(std::span<const geometry::Point> points, std::string_view style) {
    raw(R"(<polyline points=")").points(points).raw("\" ").raw(style).raw("/>\n");
}

void SvgDocument::polygon(std::span<const geometry::Point> points, std::string_view style) {
    raw(R"(<polygon points=")").points(points).raw("\" ").raw(style).raw("/>\n");
}

void SvgDocument::ellipse(const geometry::Rect& box, std::string_view style) {
    raw(R"(<ellipse cx=")").number(box.left + box.width / 2).raw(R"(" cy=")").number(box.top + box.height / 2);
    raw(R"(" rx=")").number(std::max(0.0, box.width / 2)).raw(R"(" ry=")").number(std::max(0.0, box.height / 2));
    raw("\" ").raw(style).raw("/>\n");
}

void SvgDocument::label(geometry::Point at, std::string_view content, std::string_view style) {
    raw(R"(<text x=")").number(at.x).raw(R"(" y=")").number(at.y).raw("\" ").raw(style).raw(">");
    text(content).raw("</text>\n");
}

// Moves the markup out, so it must be the last call, made on an rvalue: std::move(svg).finish().
std::string SvgDocument::finish() && {
    markup_ += "</svg>\n";
    return std::move(markup_);
}

std::string_view colourOr(std::string_view colour, std::string_view fallback) {
    // Lengths 4, 7 and 9 are #rgb, #rrggbb and #rrggbbaa. Testing the length first keeps colour[0]
    // from being read on an empty view. The fallback is returned unchecked.
    const bool hexForm = (colour.size() == 4 || colour.size() == 7 || colour.size() == 9) && colour[0] == '#' &&
                         colour.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string_view::npos;
    return hexForm ? colour : fallback;
}

}  // namespace quorvel::picture
