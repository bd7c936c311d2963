#include "quorvel_core/scene/model/scene_load.hpp"

#include "quorvel_core/scene/model/edge.hpp"
#include "quorvel_core/scene/model/link_node.hpp"
#include "quorvel_core/scene/model/mirror_node.hpp"
#include "quorvel_core/scene/model/record_reader.hpp"
#include "quorvel_core/scene/model/shape_nodes.hpp"

#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorvel::scene {

namespace bj = boost::json;
using detail::RecordReader;

namespace {

constexpr std::string_view kBundle = "bundle";
constexpr std::string_view kNodeRecord = "node record";
constexpr std::string_view kEdgeRecord = "edge record";

// What the node constructors need beyond the record.
struct LoadContext {
    std::shared_ptr<types::TypeRegistry> registry;
    std::weak_ptr<const Scene> scene;
    RecordObjects objects = RecordObjects::copied;
};

NodeInit nodeInitOf(const RecordReader& record) {
    return NodeInit{.namespaceName = record.optionalText("namespace"),
                    .id = record.optionalText("id"),
                    .name = record.optionalText("name"),
                    .x = record.number("x", 0),
                    .y = record.number("y", 0),
                    .width = record.number("width", 0),
                    .height = record.number("height", 0),
                    .zIndex = record.number("zIndex", 0)};
}

// The record's object as an object of the node's own; none when absent.
// Moving it out leaves an empty object in the record and saves a deep copy
// of every card's values.
std::shared_ptr<bj::object> ownObject(const bj::object* object, const LoadContext& context) {
    if (object == nullptr) return nullptr;
    if (context.objects == RecordObjects::copied) return std::make_shared<bj::object>(*object);
    // The loader reads through const views, but a load that moves was given the bundle as mutable.
    return std::make_shared<bj::object>(std::move(const_cast<bj::object&>(*object)));
}

ShapeFields shapeFieldsOf(const RecordReader& record, const LoadContext& context) {
    return ShapeFields{.text = record.optionalText("text"), .style = ownObject(record.object("style"), context)};
}

using NodeMaker = std::shared_ptr<Node> (*)(const RecordReader&, const NodeInit&, const LoadContext&);

std::shared_ptr<Node> makeGroup(const RecordReader& record, const NodeInit& init, const LoadContext&) {
    return std::make_shared<GroupNode>(init, GroupFields{.frame = record.boolean("frame", true),
                                                         .autoGrow = record.boolean("autoGrow", false),
                                                         .contactSheet = record.boolean("contactSheet", false),
                                                         .preset = record.optionalText("preset"),
                                                         .landscape = record.flag("landscape"),
                                                         .grid = record.number("grid", 0),
                                                         .margin = record.number("margin", 0),
                                                         .paper = record.optionalText("paper"),
                                                         .layout = record.text("layout", "free"),
                                                         .gap = record.number("gap", 8),
                                                         .pad = record.number("pad", 8)});
}

// Read one statement at a time: the order of a call's arguments is the
// compiler's, and a record with several bad keys must name the same one
// whatever compiled it.
std::shared_ptr<Node> makeCard(const RecordReader& record, const NodeInit& init, const LoadContext& context) {
    std::string typeId = record.text("typeId", "");
    auto values = ownObject(record.object("values"), context);
    auto style = ownObject(record.object("style"), context);
    return std::make_shared<TypedNode>(init, std::move(typeId), context.registry, std::move(values), std::move(style));
}

std::shared_ptr<Node> makeLink(const RecordReader& record, const NodeInit& init, const LoadContext& context) {
    return std::make_shared<LinkNode>(init, record.text("targetKey", ""), context.scene);
}

std::shared_ptr<Node> makeMirror(const RecordReader& record, const NodeInit& init, const LoadContext& context) {
    return std::make_shared<MirrorNode>(init, record.text("targetKey", ""), context.registry, context.scene);
}

std::shared_ptr<Node> makeShape(const RecordReader& record, const NodeInit& init, const LoadContext& context,
                                ShapeKind kind) {
    ShapeFields fields = shapeFieldsOf(record, context);
    switch (kind) {
    case ShapeKind::glyph: return std::make_shared<GlyphNode>(init, std::move(fields), record.text("glyph", "person"));
    case ShapeKind::draw: return std::make_shared<DrawNode>(init, std::move(fields), record.points("points"));
    case ShapeKind::svg: return std::make_shared<SvgNode>(init, std::move(fields), record.text("svg", ""));
    default: return std::make_shared<ShapeNode>(init, std::move(fields), kind);
    }
}

// The node kinds that are not shapes, by record `type`.
const std::unordered_map<std::string_view, NodeMaker>& nodeMakers() {
    static const std::unordered_map<std::string_view, NodeMaker> makers = {
        {"group", &makeGroup},
        {"typed", &makeCard},
        {"link", &makeLink},
        {"mirror", &makeMirror},
    };
    return makers;
}

// Only groups and cards hold child records; other kinds ignore `children`.
bool readsChildren(const std::optional<std::string>& type) { return type == "group" || type == "typed"; }

// Port records are kept as they came; anything but a list counts as no ports.
std::vector<bj::object> customPortsOf(const RecordReader& record) {
    std::vector<bj::object> ports;
    const bj::value* value = record.find("customPorts");
    if (value == nullptr || !value->is_array()) return ports;
    for (const bj::object* port : record.objects("customPorts")) ports.push_back(*port);
    return ports;
}

// The kind's text is read in its place among the keys, so that of several
// values of the wrong type the same one is reported, and named after.
EdgeFields edgeFieldsOf(const RecordReader& record) {
    EdgeFields fields{.startField = record.optionalText("startField"),
                      .endField = record.optionalText("endField"),
                      .startAnchor = record.text("startAnchor", "auto"),
                      .endAnchor = record.text("endAnchor", "auto"),
                      .otherKind = record.text("kind", "bezier"),
                      .role = record.text("role", "data"),
                      .arrow = record.boolean("arrow", true),
                      .arrowStart = record.boolean("arrowStart", false),
                      .dash = record.text("dash", "solid"),
                      .waypoints = record.points("waypoints"),
                      .color = record.optionalText("color"),
                      .hasColor = record.find("color") != nullptr,
                      .strokeWidth = record.number("strokeWidth", 2),
                      .label = record.text("label", ""),
                      .laneMode = record.text("laneMode", "auto")};
    fields.kind = edgeKindNamed(fields.otherKind);
    if (fields.kind != EdgeKind::other) fields.otherKind.clear();
    return fields;
}

// One load of a bundle's tree and edges into a scene.
class SceneLoader {
public:
    SceneLoader(Scene& scene, const std::shared_ptr<types::TypeRegistry>& registry, RecordObjects objects)
        : scene_(scene), context_{registry, scene.weak_from_this(), objects} {}

    void load(const bj::object& bundle) {
        const RecordReader reader(bundle, kBundle);
        takeOldTree();
        scene_.layers.clear();
        for (const bj::object* layer : reader.objects("layers")) scene_.layers.push_back(*layer);
        if (const bj::array* tree = reader.array("tree")) buildTree(*tree);
        const bj::array* edges = reader.array("edges");
        if (edges == nullptr) return;
        for (std::size_t i = 0; i < edges->size(); ++i)
            buildEdge(detail::elementObject((*edges)[i], kBundle, "edges", i));
    }

private:
    // A child record waiting to be built under its parent.
    struct PendingRecord {
        const bj::value* record;
        std::shared_ptr<Node> parent;
        std::string_view list;  // where the record came from, for messages
        std::size_t index;
    };

    // Indexes the old tree by key (the last of equal keys wins) and takes it
    // apart: every old node loses its children, so an old node is held only
    // by this index (and by edges ending at it) until the new tree takes it
    // back or the load ends and drops it.
    void takeOldTree() {
        const std::vector<std::shared_ptr<Node>> oldNodes = scene_.all();
        existing_.reserve(oldNodes.size());
        for (const std::shared_ptr<Node>& node : oldNodes) {
            existing_.insert_or_assign(node->key(), node);
            node->clearChildren();
        }
        scene_.root()->clearChildren();
    }

    // Builds the records depth first, in document order, with an explicit
    // stack: a deeply nested bundle never deepens the call stack.
    void buildTree(const bj::array& tree) {
        std::vector<PendingRecord> pending;
        pushChildren(pending, tree, scene_.root(), "tree");
        while (!pending.empty()) {
            PendingRecord next = std::move(pending.back());
            pending.pop_back();
            const RecordReader reader(detail::elementObject(*next.record, kNodeRecord, next.list, next.index),
                                      kNodeRecord);
            const std::shared_ptr<Node> node = buildNode(reader, *next.parent);
            if (!readsChildren(reader.optionalText("type"))) continue;
            if (const bj::array* children = reader.array("children"))
                pushChildren(pending, *children, node, "children");
        }
    }

    static void pushChildren(std::vector<PendingRecord>& pending, const bj::array& records,
                             const std::shared_ptr<Node>& parent, std::string_view list) {
        // Reversed, so that the first record comes off the stack first.
        for (std::size_t i = records.size(); i-- > 0;) pending.push_back(PendingRecord{&records[i], parent, list, i});
    }

    std::shared_ptr<Node> buildNode(const RecordReader& reader, Node& parent) {
        std::shared_ptr<Node> node = makeNode(reader);
        applyBase(*node, reader);
        std::string key = node->key();
        node = keepIdentity(std::move(node), key);
        parent.addChild(node);
        byKey_.insert_or_assign(std::move(key), node);
        return node;
    }

    std::shared_ptr<Node> makeNode(const RecordReader& record) const {
        const NodeInit init = nodeInitOf(record);
        const std::optional<std::string> type = record.optionalText("type");
        if (!type) return makeShape(record, init, context_, ShapeKind::rect);
        if (const auto found = nodeMakers().find(*type); found != nodeMakers().end())
            return found->second(record, init, context_);
        // Any other type, known shape kind or not, is a shape; an unknown one a rectangle.
        return makeShape(record, init, context_, shapeKindNamed(*type).value_or(ShapeKind::rect));
    }

    // The record keys that the constructors do not take.
    static void applyBase(Node& node, const RecordReader& record) {
        node.z = record.number("z", 0);
        node.visible = record.boolean("visible", true);
        node.fieldId = record.optionalText("fieldId");
        node.hasInput = record.flag("hasInput");
        node.hasOutput = record.flag("hasOutput");
        node.collapsed = record.flag("collapsed");
        node.layer = record.optionalText("layer");
        node.hAttach = record.text("hAttach", "left");
        node.vAttach = record.text("vAttach", "top");
        if (auto* shape = nodeAs<ShapeNode>(&node)) shape->rotation = record.number("rotation", 0);
        node.customPorts = customPortsOf(record);
        if (TypedNode* card = asCard(&node)) {
            card->compactView = record.flag("compactView");
            card->showFieldPorts = record.flag("showFieldPorts");
        }
    }

    void buildEdge(const bj::object& record) {
        const RecordReader reader(record, kEdgeRecord);
        const std::shared_ptr<Node> start = builtNode(reader.optionalText("start"));
        const std::shared_ptr<Node> end = builtNode(reader.optionalText("end"));
        if (!start || !end) return;
        const NodeInit init{.namespaceName = reader.optionalText("namespace"),
                            .id = reader.optionalText("id"),
                            .name = reader.optionalText("name"),
                            .zIndex = reader.number("zIndex", 0)};
        std::shared_ptr<Node> edge = std::make_shared<Edge>(start, end, init, edgeFieldsOf(reader));
        edge->visible = reader.boolean("visible", true);
        const std::string key = edge->key();
        scene_.root()->addChild(keepIdentity(std::move(edge), key));
    }

    // The node of this load under `key`; none for no key or an unknown one.
    std::shared_ptr<Node> builtNode(const std::optional<std::string>& key) const {
        if (!key) return nullptr;
        const auto found = byKey_.find(*key);
        return found != byKey_.end() ? found->second : nullptr;
    }

    // The old node under `key` when it is of the kind of `fresh`, now
    // holding fresh's state; else `fresh`. Either way the key is no longer
    // available for reuse.
    std::shared_ptr<Node> keepIdentity(std::shared_ptr<Node> fresh, const std::string& key) {
        const auto found = existing_.find(key);
        if (found == existing_.end()) return fresh;
        std::shared_ptr<Node> old = std::move(found->second);
        existing_.erase(found);
        if (!old->sameKindAs(*fresh)) return fresh;
        old->adopt(*fresh);
        return old;
    }

    Scene& scene_;
    LoadContext context_;
    std::unordered_map<std::string, std::shared_ptr<Node>> existing_;
    std::unordered_map<std::string, std::shared_ptr<Node>> byKey_;
};

}  // namespace

void fromJson(Scene& scene, bj::object& bundle, const std::shared_ptr<types::TypeRegistry>& registry) {
    if (!registry) throw std::invalid_argument("fromJson: the registry is null");
    fromTypesDoc(*registry, bundle);
    fromSceneDoc(scene, bundle, registry);
}

std::vector<types::NodeType> typeDocumentsOf(bj::object& bundle) {
    std::vector<types::NodeType> documents;
    if (RecordReader(bundle, kBundle).array("types") == nullptr) return documents;
    bj::array& list = bundle.at("types").get_array();
    documents.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        documents.emplace_back(detail::elementObject(list[i], kBundle, "types", i));
    return documents;
}

void fromTypesDoc(types::TypeRegistry& registry, bj::object& bundle) {
    registry.replaceAll(typeDocumentsOf(bundle));
}

void fromSceneDoc(Scene& scene, const bj::object& bundle, const std::shared_ptr<types::TypeRegistry>& registry) {
    SceneLoader(scene, registry, RecordObjects::copied).load(bundle);
}

void takeSceneDoc(Scene& scene, bj::object& bundle, const std::shared_ptr<types::TypeRegistry>& registry) {
    SceneLoader(scene, registry, RecordObjects::moved).load(bundle);
}

}  // namespace quorvel::scene
