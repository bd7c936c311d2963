#pragma once

#include "quorvel_core/scene/model/node.hpp"

#include <optional>
#include <string>

namespace quorvel::scene {

// The settings of a group. Only layout, gap and pad are computed with (row
// and column arrangement); the page and frame settings are carried so that
// they survive a reload.
struct GroupFields {
    bool frame = false;  // the loader passes true when the record has none
    bool autoGrow = false;
    bool contactSheet = false;
    std::optional<std::string> preset = std::nullopt;
    bool landscape = false;
    double grid = 0;
    double margin = 0;
    std::optional<std::string> paper = std::nullopt;
    std::string layout = "free";  // "free", "column" or "row"
    double gap = 8;               // world units between children in row and column layout
    double pad = 8;               // inner padding in world units in row and column layout
};

// A node that contains other nodes; it owns its children like every node.
class GroupNode : public Node, public GroupFields {
public:
    explicit GroupNode(const NodeInit& init, GroupFields fields = {});

    static constexpr NodeFamily kFamily = NodeFamily::group;
    NodeFamily family() const override { return kFamily; }

protected:
    void adoptState(const Node& twin) override;
};

}  // namespace quorvel::scene
