#include "quorvel_core/picture/scene_geometry.hpp"

#include "quorvel_core/json/json_write.hpp"
#include "quorvel_core/scene/model/edge.hpp"
#include "quorvel_core/scene/model/record_kind.hpp"
#include "quorvel_core/scene/routing/edge_route.hpp"

namespace quorvel::picture {
namespace {

// Each entry is some 100 bytes: reserving for the count keeps a scene of a
// hundred thousand nodes from being copied over and over as the text grows.
constexpr std::size_t kBytesPerEntry = 112;

// `prefix` holds the separator and the quoted name: `,"x":`.
void appendField(std::string& out, std::string_view prefix, double value) {
    out += prefix;
    json::appendReal(out, value);
}

// The quoted key, written from its parts rather than built as a text first:
// escaping goes byte by byte, so the parts escape as the whole would.
void appendQuotedKey(std::string& out, const scene::Node& node) {
    out += '"';
    json::appendEscaped(out, node.namespaceName);
    out += "::";
    json::appendEscaped(out, node.id);
    out += '"';
}

void appendNode(std::string& out, const scene::Node& node) {
    out += "{\"key\":";
    appendQuotedKey(out, node);
    out += ",\"kind\":";
    json::appendQuoted(out, scene::recordKind(node));
    appendField(out, ",\"x\":", node.worldX());
    appendField(out, ",\"y\":", node.worldY());
    appendField(out, ",\"width\":", node.width);
    appendField(out, ",\"height\":", node.height);
    out += '}';
}

void appendEdge(std::string& out, const scene::Edge& edge) {
    out += "{\"key\":";
    appendQuotedKey(out, edge);
    out += ",\"start\":";
    appendQuotedKey(out, *edge.start);
    out += ",\"end\":";
    appendQuotedKey(out, *edge.end);
    out += ",\"points\":[";
    bool first = true;
    for (const geometry::Point& point : scene::routing::computeEdgePoints(edge)) {
        if (!first) out += ',';
        first = false;
        out += '[';
        json::appendReal(out, point.x);
        out += ',';
        json::appendReal(out, point.y);
        out += ']';
    }
    out += "]}";
}

}  // namespace

std::string sceneGeometryJson(const scene::Scene& scene) {
    const std::vector<std::shared_ptr<scene::Node>> walked = scene.all();
    std::vector<const scene::Edge*> edges;
    std::string out;
    out.reserve(walked.size() * kBytesPerEntry + 32);
    out += "{\"nodes\":[";
    bool first = true;
    for (const std::shared_ptr<scene::Node>& node : walked) {
        if (const auto* edge = scene::nodeAs<scene::Edge>(node.get())) {
            edges.push_back(edge);
            continue;
        }
        if (!first) out += ',';
        first = false;
        appendNode(out, *node);
    }
    out += "],\"edges\":[";
    first = true;
    for (const scene::Edge* edge : edges) {
        if (!first) out += ',';
        first = false;
        appendEdge(out, *edge);
    }
    out += "]}\n";
    return out;
}

}  // namespace quorvel::picture
