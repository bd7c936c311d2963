/*
 * Implements the scene tree: generated ids, world positions, walking, moving children between
 * parents, adoption and destruction. Each change to a children list also updates the child's
 * parent pointer, which the upward loops rely on. Destruction goes through a queue per thread, so
 * that deep trees are released in a loop and not by nested destructors.
 */
#include "quorvel_core/scene/model/node.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <typeinfo>

namespace quorvel::scene {

using geometry::Rect;

namespace {

std::atomic<std::uint64_t> idCounter{0};

// The queue of the release running on this thread, or nullptr.
thread_local std::vector<std::shared_ptr<Node>>* releaseQueue = nullptr;

// Adds one coordinate from the node up to its root: x 5 in a group at 10 under a root at 0 gives
// 15.
template <class Field>
double worldSum(const Node& node, Field field) {
    double sum = 0;
    for (const Node* at = &node; at != nullptr; at = at->parent()) sum += at->*field;
    return sum;
}

}  // namespace

// The counter is raised first, so the first id is "n1"; being atomic, it gives threads distinct
// numbers.
std::string nextGeneratedId() { return "n" + std::to_string(++idCounter); }

namespace detail {

void releaseNodes(std::span<std::shared_ptr<Node>> nodes) noexcept {
    std::vector<std::shared_ptr<Node>> ownQueue;
    // A nested call, made by a destructor during the loop below, joins the running queue.
    // Releasing A, which holds B, which holds C, queues B while A dies and C while B dies.
    std::vector<std::shared_ptr<Node>>& queue = releaseQueue != nullptr ? *releaseQueue : ownQueue;
    for (std::shared_ptr<Node>& node : nodes) {
        // A node that others still hold does not die here: drop the reference at once.
        if (node.use_count() > 1) node.reset();
        else if (node) queue.push_back(std::move(node));
    }
    if (releaseQueue != nullptr || queue.empty()) return;
    releaseQueue = &queue;
    while (!queue.empty()) {
        // A node that dies here hands its own references to the queue.
        std::shared_ptr<Node> last = std::move(queue.back());
        // Popped before the release, because the dying node may push onto this same queue.
        queue.pop_back();
        last.reset();
    }
    // The queue is a local of this call, so the pointer must not outlive it.
    releaseQueue = nullptr;
}

}  // namespace detail

Node::Node(const NodeInit& init)
    : namespaceName(init.namespaceName.value_or("global")),
      id(init.id ? *init.id : nextGeneratedId()),
      name(init.name),
      x(init.x),
      y(init.y),
      width(init.width),
      height(init.height),
      zIndex(init.zIndex) {}

Node::~Node() {
    // Done before the release, which empties the list's entries; a child held elsewhere survives
    // with no parent.
    for (const std::shared_ptr<Node>& child : children_) child->parent_ = nullptr;
    detail::releaseNodes(children_);
}

std::string Node::key() const { return namespaceName + "::" + id; }

double Node::worldX() const { return worldSum(*this, &Node::x); }

double Node::worldY() const { return worldSum(*this, &Node::y); }

double Node::worldZ() const { return worldSum(*this, &Node::z); }

Rect Node::bounds() const { return Rect{worldX(), worldY(), width, height}; }

// Uses a stack: for a root with children A and B, where A holds A1, the order is root, A, A1, B.
// The node must be owned by a shared_ptr, as shared_from_this requires.
void Node::walk(const std::function<void(const std::shared_ptr<Node>&)>& visit) {
    std::vector<std::shared_ptr<Node>> pending{shared_from_this()};
    while (!pending.empty()) {
        const std::shared_ptr<Node> node = std::move(pending.back());
        pending.pop_back();
        visit(node);
        // Reversed, so that the first child comes off the stack first.
        pending.insert(pending.end(), node->children_.rbegin(), node->children_.rend());
    }
}

bool Node::isSelfOrAncestor(const Node& node) const {
    for (const Node* at = this; at != nullptr; at = at->parent_) {
        if (at == &node) return true;
    }
    return false;
}

// Both checks come before any change, so a rejected child leaves the tree as it was. Adding a
// child to its present parent moves it to the end.
void Node::attach(const std::shared_ptr<Node>& child) {
    if (!child) throw std::invalid_argument("addChild: the child is null");
    if (isSelfOrAncestor(*child)) throw std::invalid_argument("addChild: a node cannot hold itself or an ancestor");
    const std::shared_ptr<Node> keep = child;  // the old parent may hold the last other reference
    if (child->parent_ != nullptr) child->parent_->removeChild(*child);
    children_.push_back(keep);
    child->parent_ = this;
}

bool Node::removeChild(const Node& child) {
    const auto found = std::find_if(children_.begin(), children_.end(),
                                    [&](const std::shared_ptr<Node>& held) { return held.get() == &child; });
    if (found == children_.end()) return false;
    (*found)->parent_ = nullptr;
    // May destroy the child, so its parent is cleared beforehand and `child` must not be used
    // afterwards.
    children_.erase(found);
    return true;
}

void Node::clearChildren() {
    // Holds the children until the function returns, so none dies before its parent pointer is
    // cleared.
    std::vector<std::shared_ptr<Node>> removed = std::move(children_);
    children_.clear();
    for (const std::shared_ptr<Node>& child : removed) child->parent_ = nullptr;
}

bool Node::sameKindAs(const Node& other) const { return typeid(other) == typeid(*this); }

void Node::adopt(const Node& twin) {
    // This check makes the static_cast in each adoptState override valid.
    if (!sameKindAs(twin)) throw NodeClassError("adopt: the twin is a node of another kind");
    adoptState(twin);
}

// Copies id and namespaceName too, so key() becomes the twin's; the tree links are left out.
void Node::adoptState(const Node& twin) {
    namespaceName = twin.namespaceName;
    id = twin.id;
    name = twin.name;
    x = twin.x;
    y = twin.y;
    width = twin.width;
    height = twin.height;
    z = twin.z;
    zIndex = twin.zIndex;
    visible = twin.visible;
    hasInput = twin.hasInput;
    hasOutput = twin.hasOutput;
    collapsed = twin.collapsed;
    layer = twin.layer;
    fieldId = twin.fieldId;
    hAttach = twin.hAttach;
    vAttach = twin.vAttach;
    customPorts = twin.customPorts;
}

}  // namespace quorvel::scene
