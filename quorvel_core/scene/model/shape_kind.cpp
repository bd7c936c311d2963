/*
 * Translates between shape kinds and their names by searching kShapeKinds from the front, so the
 * first matching entry wins.
 */
#include "quorvel_core/scene/model/shape_kind.hpp"

#include <algorithm>

namespace quorvel::scene {

std::string_view shapeKindName(ShapeKind kind) {
    const auto found = std::find_if(kShapeKinds.begin(), kShapeKinds.end(),
                                    [kind](const ShapeKindName& entry) { return entry.kind == kind; });
    // `kind` must have an entry in the table.
    return found->name;
}

std::optional<ShapeKind> shapeKindNamed(std::string_view name) {
    const auto found = std::find_if(kShapeKinds.begin(), kShapeKinds.end(),
                                    [name](const ShapeKindName& entry) { return entry.name == name; });
    // Names match exactly, including case; the scene loader turns nullopt into a rectangle.
    if (found == kShapeKinds.end()) return std::nullopt;
    return found->kind;
}

}  // namespace quorvel::scene
