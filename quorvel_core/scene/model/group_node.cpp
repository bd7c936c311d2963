/*
 * Builds a group from its node data and settings; adoption copies the base state first, then the
 * whole GroupFields part in one assignment.
 */
#include "quorvel_core/scene/model/group_node.hpp"

namespace quorvel::scene {

GroupNode::GroupNode(const NodeInit& init, GroupFields fields) : Node(init), GroupFields(std::move(fields)) {}

void GroupNode::adoptState(const Node& twin) {
    Node::adoptState(twin);
    static_cast<GroupFields&>(*this) = static_cast<const GroupNode&>(twin);
}

}  // namespace quorvel::scene
