#include "quorvel_mcp/app_view/scene_view.hpp"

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

bool shown(const scene::Node& node) {
    for (const scene::Node* at = &node; at != nullptr; at = at->parent())
        if (!at->visible) return false;
    return true;
}

void appendText(std::string& out, std::string_view name, std::string_view value) {
    out += ",\"";
    out += name;
    out += "\":";
    json::appendQuoted(out, value);
}

void appendNumber(std::string& out, std::string_view name, double value) {
    out += ",\"";
    out += name;
    out += "\":";
    json::appendReal(out, value);
}

void appendNode(std::string& out, const scene::Node& node) {
    const std::string_view kind = scene::recordKind(node);
    const auto* card = dynamic_cast<const scene::TypedNode*>(&node);
    out += "{\"key\":";
    json::appendQuoted(out, node.key());
    appendText(out, "kind", kind);
    appendText(out, "type", card ? std::string_view(card->typeId) : kind);
    appendText(out, "name", node.name.value_or(""));
    appendNumber(out, "x", node.worldX());
    appendNumber(out, "y", node.worldY());
    appendNumber(out, "width", node.width);
    appendNumber(out, "height", node.height);
    out += '}';
}

void appendNodes(std::string& out, const scene::Scene& scene) {
    const auto walked = scene.all();
    out.reserve(out.size() + walked.size() * kBytesPerNode);
    bool first = true;
    for (const auto& node : walked) {
        if (dynamic_cast<const scene::Edge*>(node.get()) || !shown(*node)) continue;
        if (!first) out += ',';
        first = false;
        appendNode(out, *node);
    }
}

}  // namespace

std::string sceneViewJson(bj::object bundle, const std::string& fingerprint) {
    const picture::LaidOutScene laidOut(std::move(bundle));
    const std::string svg = picture::sceneSvg(laidOut.scene());
    std::string out = "{\"fingerprint\":";
    json::appendQuoted(out, fingerprint);
    appendText(out, "svg", svg);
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
