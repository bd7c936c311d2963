/*
 * Checks the node tree on its own, without a loaded scene: positions, moving and removing
 * children, walking, ids, taking over another node's state, and casts between node classes. Tests
 * build nodes through small helpers, link them with addChild, and then read the result through
 * parent, children or a walk. Children are held by shared pointers and know their parent, so the
 * tests check both directions after a change. Cards here get no type registry, which leaves them
 * without a resolved type but with working fields and values.
 */
#include "quorvel_core/scene/model/edge.hpp"
#include "quorvel_core/scene/model/group_node.hpp"
#include "quorvel_core/scene/model/link_node.hpp"
#include "quorvel_core/scene/model/mirror_node.hpp"
#include "quorvel_core/scene/model/shape_nodes.hpp"
#include "quorvel_core/scene/model/typed_node.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace sc = quorvel::scene;

namespace {

std::shared_ptr<sc::GroupNode> group(const std::string& id, double x = 0, double y = 0) {
    return std::make_shared<sc::GroupNode>(sc::NodeInit{.id = id, .x = x, .y = y});
}

std::shared_ptr<sc::TypedNode> card(const std::string& id) {
    return std::make_shared<sc::TypedNode>(sc::NodeInit{.id = id}, "t", nullptr);
}

// Ids are recorded in visiting order, so comparing the result checks both the tree's content and
// the order of the walk.
std::vector<std::string> walkedIds(sc::Node& start) {
    std::vector<std::string> ids;
    start.walk([&](const std::shared_ptr<sc::Node>& node) { ids.push_back(node->id); });
    return ids;
}

}  // namespace

TEST(Node, WorldPositionSumsTheAncestors) {
    auto root = group("root");
    auto outer = root->addChild(group("outer", 100, 40));
    auto child = outer->addChild(std::make_shared<sc::ShapeNode>(sc::NodeInit{.id = "c", .x = 10, .y = 5}));
    child->z = 2;
    outer->z = 3;
    // Each axis adds the offsets up the tree: 100 + 10, 40 + 5, and for depth 3 + 2.
    EXPECT_EQ(child->worldX(), 110);
    EXPECT_EQ(child->worldY(), 45);
    EXPECT_EQ(child->worldZ(), 5);

    // Moving the parent shows at once in the child's world position, 200 + 10, while its own x
    // stays relative to the parent. No update call is needed between the two.
    outer->x = 200;
    EXPECT_EQ(child->worldX(), 210);
    EXPECT_EQ(child->x, 10);
    // bounds uses world coordinates too; width and height are 0 because NodeInit was given
    // neither.
    EXPECT_EQ(child->bounds(), (quorvel::geometry::Rect{210, 45, 0, 0}));
    EXPECT_EQ(child->key(), "global::c");
}

TEST(Node, AddChildMovesAndRemoveChildDetaches) {
    auto first = group("first");
    auto second = group("second");
    auto leaf = first->addChild(card("leaf"));
    // leaf still has a parent here, so addChild must take it out of the first group before it
    // joins the second. Otherwise both would list it.
    second->addChild(leaf);
    EXPECT_TRUE(first->children().empty());
    ASSERT_EQ(second->children().size(), 1u);
    EXPECT_EQ(leaf->parent(), second.get());

    // Not a child: false, and the node keeps its real parent.
    EXPECT_FALSE(first->removeChild(*leaf));
    EXPECT_EQ(leaf->parent(), second.get());

    EXPECT_TRUE(second->removeChild(*leaf));
    EXPECT_EQ(leaf->parent(), nullptr);
    EXPECT_TRUE(second->children().empty());
}

// An ancestor, the node itself and a null pointer are all refused with invalid_argument. A cycle
// would leave walk and the sums over ancestors without an end.
TEST(Node, AddChildRefusesCycles) {
    auto top = group("top");
    auto middle = top->addChild(group("middle"));
    auto bottom = middle->addChild(group("bottom"));
    EXPECT_THROW(bottom->addChild(top), std::invalid_argument);
    EXPECT_THROW(middle->addChild(middle), std::invalid_argument);
    EXPECT_THROW(top->addChild(std::shared_ptr<sc::Node>()), std::invalid_argument);
    // The refused calls must leave the tree as it was, so the check comes before any link is
    // changed.
    EXPECT_EQ(walkedIds(*top), (std::vector<std::string>{"top", "middle", "bottom"}));
}

TEST(Node, WalkIsPreOrderOverACopyOfTheChildren) {
    auto root = group("root");
    auto a = root->addChild(group("a"));
    a->addChild(card("a1"));
    root->addChild(card("b"));
    root->addChild(card("c"));
    EXPECT_EQ(walkedIds(*root), (std::vector<std::string>{"root", "a", "a1", "b", "c"}));

    // A visitor that removes the node it visits does not make the walk skip
    // the next sibling; one that adds a child does not visit it this time.
    std::vector<std::string> seen;
    root->walk([&](const std::shared_ptr<sc::Node>& node) {
        seen.push_back(node->id);
        // a1 is still visited after its parent has left the tree, as the walk carries on into the
        // removed node.
        if (node->id == "a") root->removeChild(*node);
        // The parent here is root, whose children the walk has already copied, so late appears
        // only in the second walk below.
        if (node->id == "b") node->parent()->addChild(card("late"));
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"root", "a", "a1", "b", "c"}));
    EXPECT_EQ(walkedIds(*root), (std::vector<std::string>{"root", "b", "c", "late"}));
}

TEST(Node, GeneratedIdsNeverRepeat) {
    std::set<std::string> ids;
    // Each node dies right after its id is read, so ids must not repeat even when earlier nodes
    // are gone. The set drops duplicates, which makes its size the count of distinct ids.
    for (int i = 0; i < 1000; ++i) ids.insert(std::make_shared<sc::ShapeNode>(sc::NodeInit{})->id);
    EXPECT_EQ(ids.size(), 1000u);
    // rfind with position 0 matches only at the start, so this requires the prefix n.
    for (const std::string& id : ids) EXPECT_EQ(id.rfind('n', 0), 0u) << id;
}

TEST(Node, AdoptRequiresTheSameClassAndShapeKind) {
    auto rect = std::make_shared<sc::ShapeNode>(sc::NodeInit{.id = "r"});
    const auto oval = std::make_shared<sc::ShapeNode>(sc::NodeInit{.id = "o"}, sc::ShapeFields{}, sc::ShapeKind::oval);
    const auto glyph = std::make_shared<sc::GlyphNode>(sc::NodeInit{.id = "gl"}, sc::ShapeFields{});
    const auto plainCard = card("c");
    // oval has the same class as rect but another kind, which is enough to refuse it; the other
    // calls differ in class.
    EXPECT_THROW(rect->adopt(*oval), sc::NodeClassError);
    EXPECT_THROW(rect->adopt(*glyph), sc::NodeClassError);
    EXPECT_THROW(rect->adopt(*group("g")), sc::NodeClassError);
    EXPECT_THROW(group("g2")->adopt(*plainCard), sc::NodeClassError);
    EXPECT_EQ(rect->id, "r");

    // adopt keeps the tree links and takes the twin's state and objects.
    auto parent = group("p");
    // rect is linked before adopt, so the last check can show that its parent survives although
    // the twin has none.
    parent->addChild(rect);
    const auto twin = std::make_shared<sc::ShapeNode>(sc::NodeInit{.id = "r", .x = 7}, sc::ShapeFields{.text = "hi"});
    twin->customPorts.push_back(boost::json::object{{"id", "p1"}});
    rect->adopt(*twin);
    EXPECT_EQ(rect->x, 7);
    EXPECT_EQ(rect->text, "hi");
    EXPECT_EQ(rect->style, twin->style);
    ASSERT_EQ(rect->customPorts.size(), 1u);
    EXPECT_EQ(rect->parent(), parent.get());
}

// The kinds with classes of their own cannot be built as plain shapes, so a
// shape's kind always tells its class.
TEST(Node, PlainShapesRefuseTheKindsWithOwnClasses) {
    // These kinds must be built through their own classes, so the kind passed to the plain
    // constructor is checked at run time.
    for (const sc::ShapeKind kind : {sc::ShapeKind::glyph, sc::ShapeKind::draw, sc::ShapeKind::svg})
        EXPECT_THROW(sc::ShapeNode(sc::NodeInit{}, {}, kind), std::invalid_argument) << sc::shapeKindName(kind);
}

TEST(TypedNode, RenderCollapsedFollowsTheUnbrokenChainOfCards) {
    auto outer = card("outer");
    // compactView acts on the cards inside, not on the card that has it set: outer itself stays
    // open.
    outer->compactView = true;
    auto inner = outer->addChild(card("inner"));
    // deeper has no compact parent of its own; it is collapsed through inner, which is collapsed
    // by outer.
    auto deeper = inner->addChild(card("deeper"));
    // The group between the two cards breaks the chain, so outer's compactView does not reach this
    // card.
    auto inGroup = outer->addChild(group("g"))->addChild(card("inGroup"));
    auto loose = card("loose");

    EXPECT_FALSE(outer->renderCollapsed());
    EXPECT_TRUE(inner->renderCollapsed());
    EXPECT_TRUE(deeper->renderCollapsed());
    EXPECT_FALSE(inGroup->renderCollapsed());
    EXPECT_FALSE(loose->renderCollapsed());
    loose->collapsed = true;
    EXPECT_TRUE(loose->renderCollapsed());
}

TEST(TypedNode, ChildrenOfFieldKeepChildOrder) {
    auto parent = card("p");
    for (const char* id : {"a", "b", "c", "d"}) parent->addChild(card(id));
    // The field is assigned after the children are added, so childrenOfField must follow the
    // current fieldId and not one noted when the child was linked.
    parent->children()[0]->fieldId = "items";
    parent->children()[2]->fieldId = "items";
    parent->children()[3]->fieldId = "other";
    std::vector<std::string> ids;
    for (const auto& child : parent->childrenOfField("items")) ids.push_back(child->id);
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(parent->childrenOfField("none").empty());
}

TEST(TypedNode, MinHeightAndDefaults) {
    const auto secret = std::make_shared<sc::TypedNode>(sc::NodeInit{}, "secret", nullptr);
    const auto attachment = std::make_shared<sc::TypedNode>(sc::NodeInit{}, "attachment", nullptr);
    const auto other = card("x");
    // The minimum height follows from the type id alone, as these cards have no registry to
    // resolve it in.
    EXPECT_EQ(secret->minHeight(), 44);
    EXPECT_EQ(attachment->minHeight(), 44);
    EXPECT_EQ(other->minHeight(), 0);
    ASSERT_NE(other->values, nullptr);
    EXPECT_TRUE(other->values->empty());
    // Compares pointers: each card gets an empty object of its own, so writing a value to one
    // cannot show up in another.
    EXPECT_NE(other->values, card("y")->values);
    // With a null registry the type is an empty optional, and execPort answers false instead of
    // failing.
    EXPECT_EQ(other->nodeType(), std::nullopt);
    EXPECT_FALSE(other->execPort("in"));
}

TEST(TypedNode, AdoptResetsLayoutState) {
    auto old = card("c");
    // compact, rows and slotBands are filled here as if a layout had run. They describe the old
    // content, so adopt must clear them, and the card needs a new layout afterwards.
    old->compact = true;
    old->rows.push_back(sc::TypedRow{.id = "f", .top = 30, .height = 20});
    old->slotBands.push_back(sc::SlotBand{.top = 1, .bottom = 2, .fieldId = "s"});
    auto twin = std::make_shared<sc::TypedNode>(sc::NodeInit{.id = "c"}, "u", nullptr,
                                                std::make_shared<boost::json::object>(boost::json::object{{"v", 1}}));
    // Unlike compact, compactView belongs to the card's own state, so it is taken from the twin.
    twin->compactView = true;
    old->adopt(*twin);
    EXPECT_EQ(old->typeId, "u");
    EXPECT_EQ(old->values, twin->values);  // the twin's object itself
    EXPECT_TRUE(old->compactView);
    EXPECT_FALSE(old->compact);
    EXPECT_TRUE(old->rows.empty());
    EXPECT_TRUE(old->slotBands.empty());
}

// nodeAs (and asCard) answers as dynamic_cast does for every node class.
TEST(Node, NodeAsIsTheCastToItsFamily) {
    auto start = card("s");
    auto end = card("e");
    // The mirror and the link get an empty scene pointer: the casts depend on the node's class and
    // must not need its target. An Edge is a node as well and so belongs in the list.
    const std::vector<std::shared_ptr<sc::Node>> nodes = {
        group("g"),
        start,
        std::make_shared<sc::MirrorNode>(sc::NodeInit{}, "global::s", nullptr, std::weak_ptr<const sc::Scene>()),
        std::make_shared<sc::ShapeNode>(sc::NodeInit{}),
        std::make_shared<sc::GlyphNode>(sc::NodeInit{}, sc::ShapeFields{}, "person"),
        std::make_shared<sc::DrawNode>(sc::NodeInit{}, sc::ShapeFields{}, std::vector<quorvel::geometry::Point>{}),
        std::make_shared<sc::LinkNode>(sc::NodeInit{}, "global::s", std::weak_ptr<const sc::Scene>()),
        std::make_shared<sc::Edge>(start, end),
    };
    // The second argument is a null pointer that only carries the type to cast to. dynamic_cast
    // gives the expected answer, including null for a node of another class.
    const auto expectCastsAs = [](sc::Node* node, auto* type) {
        using T = std::remove_pointer_t<decltype(type)>;
        const sc::Node* constNode = node;
        // typeid on a dereferenced node names its actual class, so a failure tells which node was
        // being cast.
        const char* className = typeid(*constNode).name();
        EXPECT_EQ(sc::nodeAs<T>(node), dynamic_cast<T*>(node)) << className;
        EXPECT_EQ(sc::nodeAs<T>(constNode), dynamic_cast<const T*>(constNode)) << className;
        // A null node must give null, as dynamic_cast does, so callers can pass on a lookup that
        // found nothing.
        EXPECT_EQ(sc::nodeAs<T>(static_cast<sc::Node*>(nullptr)), nullptr);
    };
    for (const std::shared_ptr<sc::Node>& node : nodes) {
        expectCastsAs(node.get(), static_cast<sc::TypedNode*>(nullptr));
        expectCastsAs(node.get(), static_cast<sc::GroupNode*>(nullptr));
        expectCastsAs(node.get(), static_cast<sc::ShapeNode*>(nullptr));
        expectCastsAs(node.get(), static_cast<sc::Edge*>(nullptr));
        EXPECT_EQ(sc::asCard(node.get()), dynamic_cast<sc::TypedNode*>(node.get()));
    }
}
