#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace quorvel::scene {

// What a drawn shape is. Glyph, draw and svg carry state of their own and
// have classes of their own; every other kind is a plain ShapeNode.
enum class ShapeKind {
    rect,
    oval,
    parallelogram,
    rhombus,
    comment,
    cylinder,
    hexagon,
    document,
    arrow,
    star,
    callout,
    brace,
    triangle,
    capsule,
    multidoc,
    manualInput,
    glyph,
    draw,
    svg,
};

// A shape kind and the record `type` that documents spell it with.
struct ShapeKindName {
    ShapeKind kind;
    std::string_view name;
};

// Every shape kind once, with its record `type`. Loading reads a kind from
// it, naming writes the kind back through it, and the picture's drawing is a
// switch over the same enum, so a new kind is added here and where it is drawn.
inline constexpr std::array<ShapeKindName, 19> kShapeKinds{{
    {ShapeKind::rect, "rect"},
    {ShapeKind::oval, "oval"},
    {ShapeKind::parallelogram, "parallelogram"},
    {ShapeKind::rhombus, "rhombus"},
    {ShapeKind::comment, "comment"},
    {ShapeKind::cylinder, "cylinder"},
    {ShapeKind::hexagon, "hexagon"},
    {ShapeKind::document, "document"},
    {ShapeKind::arrow, "arrow-shape"},
    {ShapeKind::star, "star"},
    {ShapeKind::callout, "callout"},
    {ShapeKind::brace, "brace"},
    {ShapeKind::triangle, "triangle"},
    {ShapeKind::capsule, "capsule"},
    {ShapeKind::multidoc, "multidoc"},
    {ShapeKind::manualInput, "manual-input"},
    {ShapeKind::glyph, "glyph"},
    {ShapeKind::draw, "draw"},
    {ShapeKind::svg, "svg"},
}};

// The record `type` of `kind`.
std::string_view shapeKindName(ShapeKind kind);

// The kind a record `type` names, compared exactly; none for any other text.
std::optional<ShapeKind> shapeKindNamed(std::string_view name);

}  // namespace quorvel::scene
