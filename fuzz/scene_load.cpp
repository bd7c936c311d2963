// Any bytes as a workspace bundle, loaded twice into one scene (the second
// time reusing the nodes of the first): the load either succeeds or fails
// with a type error, and after a success the tree is consistent, look-ups
// by key find what all() lists, cards find their merged types, and every
// edge moves into a group. Then the scene is laid out, which either fails
// with a nesting or type error or gives every card a finite size, and its
// geometry and picture are written: the geometry reads back as JSON, the
// picture is valid UTF-8.
#include "fuzz_check.hpp"

#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/picture/scene_geometry.hpp"
#include "quorvel_core/picture/scene_svg.hpp"
#include "quorvel_core/scene/layout/card_layout.hpp"
#include "quorvel_core/scene/model/edge.hpp"
#include "quorvel_core/scene/model/mirror_node.hpp"
#include "quorvel_core/scene/model/scene_load.hpp"
#include "quorvel_core/text/utf8.hpp"
#include "quorvel_core/types/type_doc_error.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

using namespace quorvel;

namespace {

namespace bj = boost::json;

// Nodes looked up by key per load: findByKey walks the whole tree each time.
constexpr std::size_t kKeysLookedUp = 32;

bool loads(scene::Scene& target, bj::object& bundle, const std::shared_ptr<types::TypeRegistry>& registry) {
    try {
        scene::fromJson(target, bundle, registry);
        return true;
    } catch (const scene::SceneDocError&) {
        return false;
    } catch (const types::TypeDocError&) {
        return false;
    }
}

bool holdsChild(const scene::Node& parent, const scene::Node& child) {
    const auto& children = parent.children();
    return std::count_if(children.begin(), children.end(), [&](const auto& held) { return held.get() == &child; }) == 1;
}

// A card's type merges its chain of `extends` (cycles included) or fails
// with a type error.
void checkNodeType(const scene::TypedNode& card) {
    try {
        const auto type = card.nodeType();
        FUZZ_CHECK(!type || type->id() == card.typeId);
    } catch (const types::TypeDocError&) {
    }
}

void checkScene(scene::Scene& loaded) {
    const auto nodes = loaded.all();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const scene::Node& node = *nodes[i];
        FUZZ_CHECK(node.parent() != nullptr && holdsChild(*node.parent(), node));
        if (i < kKeysLookedUp) {
            const auto found = loaded.findByKey(node.key());
            FUZZ_CHECK(found != nullptr && found->key() == node.key());
        }
        if (auto* mirror = dynamic_cast<scene::MirrorNode*>(nodes[i].get())) scene::detail::resolveMirror(*mirror);
        if (auto* card = dynamic_cast<const scene::TypedNode*>(nodes[i].get())) checkNodeType(*card);
    }
    loaded.reparentEdges();
    for (const auto& node : loaded.all()) {
        if (dynamic_cast<const scene::Edge*>(node.get()) == nullptr) continue;
        FUZZ_CHECK(dynamic_cast<const scene::GroupNode*>(node->parent()) != nullptr);
    }
}

bool laysOut(scene::Scene& loaded) {
    try {
        loaded.layout();
        return true;
    } catch (const scene::layout::CardNestingError&) {
        return false;
    } catch (const types::TypeDocError&) {
        return false;
    }
}

void checkLayout(const scene::Scene& laidOut) {
    for (const auto& node : laidOut.all()) {
        if (dynamic_cast<const scene::TypedNode*>(node.get()) == nullptr) continue;
        FUZZ_CHECK(std::isfinite(node->width) && std::isfinite(node->height) && node->height >= 0);
    }
    bj::value geometry;
    FUZZ_CHECK(json::tryParseJson(picture::sceneGeometryJson(laidOut), geometry));
    // Every text of a bundle is UTF-8, and so is every text a picture cuts from one.
    const std::string svg = picture::sceneSvg(laidOut);
    FUZZ_CHECK(svg.ends_with("</svg>\n") && text::isValidUtf8(svg));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    bj::value first;
    bj::value second;
    if (!json::tryParseJson(text, first) || !first.is_object()) return 0;
    second = first;
    // The bundles outlive the registry, which reads their type documents.
    const auto registry = std::make_shared<types::TypeRegistry>();
    const auto loaded = scene::Scene::create();
    if (!loads(*loaded, first.get_object(), registry)) return 0;
    checkScene(*loaded);
    if (!loads(*loaded, second.get_object(), registry)) return 0;
    checkScene(*loaded);
    if (laysOut(*loaded)) checkLayout(*loaded);
    return 0;
}
