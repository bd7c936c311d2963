/*
 * Turns a workspace bundle into the JSON text that the canvas view draws from. The record count is
 * checked first, so an oversized bundle gets a short answer before any layout. Otherwise the
 * bundle is moved into a laid-out scene, and both the SVG and the node list are read from that one
 * scene, which keeps their coordinates in agreement. The text is appended piece by piece, so only
 * one node's JSON object exists at a time.
 */
#include "quorvel_mcp/app_view/scene_view.hpp"

#include "quorvel_core/bundle/record_walk.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_core/picture/laid_out_scene.hpp"
#include "quorvel_core/picture/scene_svg.hpp"
#include "quorvel_core/scene/model/edge.hpp"
#include "quorvel_core/scene/model/record_kind.hpp"
#include "quorvel_core/scene/model/typed_node.hpp"

namespace quorvel::mcp::app_view {
namespace {

namespace bj = boost::json;

// Some 150 bytes a node: reserved up front so that a large scene's list is
// not copied again and again as it grows.
constexpr std::size_t kBytesPerNode = 160;

// Whether the bundle holds more node records than the view takes, counted
// no further than that.
bool tooLarge(const bj::object& bundle) {
    const bj::array* tree = bundle::treeOf(bundle);
    std::size_t count = 0;
    // Exactly 5000 records still pass; the 5001st makes the callback return false and leaves the
    // count one over the limit. Hidden records count too, since visibility is not looked at here.
    if (tree) bundle::walkRecords(*tree, [&](const bundle::WalkedRecord&) { return ++count <= kMaxViewNodes; });
    return count > kMaxViewNodes;
}

std::string tooLargeJson(const std::string& fingerprint) {
    std::string out = "{\"fingerprint\":";
    json::appendQuoted(out, fingerprint);
    out += ",\"tooLarge\":true,\"limit\":" + std::to_string(kMaxViewNodes) + "}";
    return out;
}

bool shown(const scene::Node& node) {
    // A node's own flag is not enough: a visible card inside a hidden parent is hidden as well.
    for (const scene::Node* at = &node; at != nullptr; at = at->parent())
        if (!at->visible) return false;
    return true;
}

bj::object nodeEntry(const scene::Node& node) {
    const std::string_view kind = scene::recordKind(node);
    const auto* card = dynamic_cast<const scene::TypedNode*>(&node);
    bj::object entry;
    entry["key"] = node.key();
    entry["kind"] = kind;
    entry["type"] = card ? std::string_view(card->typeId) : kind;
    entry["name"] = node.name.value_or("");
    entry["x"] = node.worldX();
    entry["y"] = node.worldY();
    entry["width"] = node.width;
    entry["height"] = node.height;
    return entry;
}

void appendNodes(std::string& out, const scene::Scene& scene) {
    const auto walked = scene.all();
    // Sized for all walked nodes, including those skipped below: 2000 nodes reserve 320,000 bytes
    // beyond the text already there.
    out.reserve(out.size() + walked.size() * kBytesPerNode);
    bool first = true;
    for (const auto& node : walked) {
        if (dynamic_cast<const scene::Edge*>(node.get()) || !shown(*node)) continue;
        // The comma depends on what was written, not on the position in the walk, because the
        // first nodes may be skipped.
        if (!first) out += ',';
        first = false;
        json::appendJson(out, nodeEntry(*node));
    }
}

}  // namespace

std::string sceneViewJson(bj::object bundle, const std::string& fingerprint) {
    if (tooLarge(bundle)) return tooLargeJson(fingerprint);
    const picture::LaidOutScene laidOut(std::move(bundle));
    const std::string svg = picture::sceneSvg(laidOut.scene());
    std::string out = "{\"fingerprint\":";
    json::appendQuoted(out, fingerprint);
    out += ",\"svg\":";
    json::appendQuoted(out, svg);
    out += ",\"nodes\":[";
    appendNodes(out, laidOut.scene());
    out += "]}";
    return out;
}

std::string unchangedViewJson(const std::string& fingerprint) {
    std::string out = "{\"fingerprint\":";
    json::appendQuoted(out, fingerprint);
    out += ",\"unchanged\":true}";
    return out;
}

}  // namespace quorvel::mcp::app_view
