// Any JSON object as a workspace bundle: the scene text (get_scene) under
// several selections and each node shown whole (get_node) come out as
// UTF-8 text, and the node record as JSON that reads back. The scene text
// read straight from the input's text is the one made from its tree.
#include "fuzz_check.hpp"

#include "quorvel_core/bundle/bundle_tree.hpp"
#include "quorvel_core/bundle/record_walk.hpp"
#include "quorvel_core/bundle_text/scene_selection.hpp"
#include "quorvel_core/bundle_text/secret_mask.hpp"
#include "quorvel_core/bundle_text/streamed_scene.hpp"
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_core/text/utf8.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace quorvel;

namespace {

namespace bj = boost::json;

// Node records shown whole per input: enough to reach nested and repeated keys.
constexpr std::size_t kNodesShown = 32;

const std::vector<bundle_text::SceneSelection> kSelections = {
    {},
    {.limit = 0},
    {.limit = 1},
    {.limit = -1},
    {.typeId = "card"},
    {.typeId = "group"},
    {.query = "a"},
    {.query = "ЁЖ"},
    {.query = "::"},
};

std::vector<std::string> nodeKeys(const bj::object& bundle) {
    std::vector<std::string> keys;
    const bj::array* tree = bundle::treeOf(bundle);
    if (!tree) return keys;
    bundle::walkRecords(*tree, [&](const bundle::WalkedRecord& node) {
        keys.push_back(bundle::nodeKey(node.record));
        return keys.size() < kNodesShown;
    });
    return keys;
}

// What get_node shows: the record with its secrets hidden, as indented JSON.
void checkNodeShown(const bj::object& bundle, const std::string& key) {
    const bj::object* record = bundle::findNode(bundle, key);
    FUZZ_CHECK(record != nullptr);
    const std::string shown = json::toPrettyJson(bundle_text::maskSecrets(*record));
    bj::value reread;
    FUZZ_CHECK(json::tryParseJson(shown, reread));
    FUZZ_CHECK(reread.is_object());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    bj::value value;
    if (!json::tryParseJson(input, value)) return 0;
    if (!value.is_object()) return 0;
    const bj::object& bundle = value.get_object();
    for (const bundle_text::SceneSelection& selection : kSelections) {
        const std::vector<std::string> pieces = bundle_text::selectedScenePieces(bundle, selection);
        const auto streamed = bundle_text::streamedScenePieces(input, selection);
        if (streamed) FUZZ_CHECK(*streamed == pieces);
        std::string shown;
        for (const std::string& piece : pieces) shown += piece;
        FUZZ_CHECK(text::isValidUtf8(shown));
    }
    for (const std::string& key : nodeKeys(bundle)) checkNodeShown(bundle, key);
    return 0;
}
