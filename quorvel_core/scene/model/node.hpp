#pragma once

#include "quorvel_core/geometry/point.hpp"
#include "quorvel_core/geometry/rect.hpp"

#include <boost/json/object.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::scene {

// What every node takes at construction; anything not given gets the node
// defaults ("global" namespace, a generated id, position and size 0).
struct NodeInit {
    std::optional<std::string> namespaceName = std::nullopt;
    std::optional<std::string> id = std::nullopt;
    std::optional<std::string> name = std::nullopt;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double zIndex = 0;
};

// The classes of node that load, layout and the geometry tell apart on
// every node (nodeAs): each of them and every class derived from it.
enum class NodeFamily { other, card, group, shape, edge };

// Raised by adopt() when the twin is of another node class or shape kind: a programming
// error, the loader never does it.
class NodeClassError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A node of the typed scene tree: groups, cards, shapes, links and edges all
// derive from it.
//
// Ownership: nodes always live in std::shared_ptr (std::make_shared); the
// tree operations rely on it. A node owns its children (shared_ptr); a
// child's link to its parent is a plain observer pointer that never owns, so
// parent and child never keep each other alive. The invariant: a node's
// parent() is set exactly while the parent's children() list holds it; a
// dying parent clears the pointer in each child it still holds. Others may
// hold a node too (an edge keeps its end nodes alive, a loader keeps the old
// nodes of a reload), so a node can outlive its place in the tree.
//
// Destruction never recurses: the references a dying node held are handed to
// one queue per thread and released one by one, so a tree or a chain of
// edges of any depth is torn down in constant stack space. Walks and the
// world-position sums are loops for the same reason.
//
// The record state is plain public data: the loader, adopt() and the layout
// set it freely. Only the tree links are private.
class Node : public std::enable_shared_from_this<Node> {
public:
    explicit Node(const NodeInit& init);
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    std::string namespaceName;
    std::string id;
    std::optional<std::string> name;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double z = 0;  // depth offset, summed over the ancestors like x and y
    double zIndex = 0;
    bool visible = true;
    bool hasInput = false;
    bool hasOutput = false;
    bool collapsed = false;
    std::optional<std::string> layer;
    std::optional<std::string> fieldId;  // the parent card's field whose slot holds this node
    std::string hAttach = "left";
    std::string vAttach = "top";
    std::vector<boost::json::object> customPorts;  // kept and copied, never computed with

    // namespace + "::" + id.
    std::string key() const;

    // The position summed over this node and all its ancestors.
    double worldX() const;
    double worldY() const;
    double worldZ() const;

    // The world rectangle of the node: its world position and its size.
    virtual geometry::Rect bounds() const;

    // The containing node, or nullptr. The pointer stays valid while this
    // node is its child.
    Node* parent() const { return parent_; }
    const std::vector<std::shared_ptr<Node>>& children() const { return children_; }

    // Calls `visit` with this node, then walks each child, depth first and
    // pre-order. Each node's children are copied before the first of them
    // is visited, so a visitor may add or remove children (even the node it
    // visits) without disturbing the walk; nodes removed meanwhile stay
    // alive until the walk has passed them.
    void walk(const std::function<void(const std::shared_ptr<Node>&)>& visit);

    // Moves `child` from its current parent (if any) to the end of this
    // node's children and returns it. Throws std::invalid_argument for a
    // null child and for this node or one of its ancestors, which would
    // close the tree into a cycle.
    template <class T>
    std::shared_ptr<T> addChild(std::shared_ptr<T> child) {
        attach(child);
        return child;
    }

    // Removes the first occurrence of `child` (by identity) and clears its
    // parent. False when it is not a child; its parent is then untouched.
    bool removeChild(const Node& child);

    // Removes every child, clearing each child's parent.
    void clearChildren();

    // Whether `other` is a node of exactly this class and, for shapes, of
    // the same shape kind: the condition for adopting it.
    virtual bool sameKindAs(const Node& other) const;

    // Which of the classes that nodeAs tells apart this node belongs to.
    virtual NodeFamily family() const { return NodeFamily::other; }

    // Whether this node is a card (TypedNode or a class derived from it).
    bool isCard() const { return family() == NodeFamily::card; }

    // Takes over the loaded state of a freshly built twin of the same kind
    // (sameKindAs), so that this object keeps its identity across reloads.
    // Parent and children stay as they are; caches derived from geometry or
    // types are reset. Throws NodeClassError for a twin of another kind.
    void adopt(const Node& twin);

protected:
    // Copies this class's share of the twin's state; each override calls
    // its base class first. adopt() has checked the twin's class.
    virtual void adoptState(const Node& twin);

private:
    void attach(const std::shared_ptr<Node>& child);
    bool isSelfOrAncestor(const Node& node) const;

    Node* parent_ = nullptr;
    std::vector<std::shared_ptr<Node>> children_;
};

// "n" followed by the next value of a process-wide counter, raised before
// use: the id of every node and edge built without one. Never repeats
// within a process.
std::string nextGeneratedId();

// The node as a T (TypedNode, GroupNode, ShapeNode or Edge, which name their
// family as kFamily), or nullptr: dynamic_cast<T*> at the cost of one
// virtual call. Load, layout and the geometry ask it of every node, where a
// dynamic_cast that fails would walk the class hierarchy and compare type
// names each time.
template <class T>
T* nodeAs(Node* node) {
    return node != nullptr && node->family() == T::kFamily ? static_cast<T*>(node) : nullptr;
}
template <class T>
const T* nodeAs(const Node* node) {
    return node != nullptr && node->family() == T::kFamily ? static_cast<const T*>(node) : nullptr;
}

namespace detail {

// Releases node references without recursing into the nodes that die: a
// release that happens while another is running only queues the references.
// Every owner of node references calls it from its destructor.
void releaseNodes(std::span<std::shared_ptr<Node>> nodes) noexcept;

}  // namespace detail

}  // namespace quorvel::scene
