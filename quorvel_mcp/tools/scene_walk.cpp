/*
 * Walks a node tree depth first, showing the visitor each record before its children, together
 * with the parent's key and origin. Positions are summed on the way down, and a false from the
 * visitor unwinds the whole recursion.
 */
#include "quorvel_mcp/tools/scene_walk.hpp"

#include <string>
#include <unordered_map>

namespace quorvel::mcp {
namespace {

namespace bj = boost::json;

class SceneWalker {
public:
    explicit SceneWalker(const std::function<bool(const SceneNode&)>& visit) : visit_(visit) {}

    // False once the visitor asked to stop.
    bool walk(const bj::array& list, std::optional<std::string_view> parentKey,
              std::optional<io::WorldPoint> parentOrigin, io::WorldPoint actualOrigin) {
        for (const bj::value& entry : list) {
            const bj::object* record = entry.if_object();
            if (!record) continue;
            if (!visit_(SceneNode{*record, parentKey, parentOrigin})) return false;
            const io::WorldPoint position{actualOrigin.x + io::coordinateOf(*record, "x"),
                                          actualOrigin.y + io::coordinateOf(*record, "y")};
            // Map entries keep their address while the map grows, so the
            // children's view of their parent's key stays valid.
            const auto slot = origins_.try_emplace(io::nodeKey(*record), position).first;
            const bj::array* children = io::childrenOf(*record);
            // The two origins differ when a key repeats, since try_emplace keeps the first
            // position: with "k" at 0,0 and again at 100,0, the second one's children are shown
            // 0,0 while the walk continues from 100,0.
            if (children && !walk(*children, slot->first, slot->second, position)) return false;
        }
        return true;
    }

private:
    const std::function<bool(const SceneNode&)>& visit_;
    // Owns the strings behind each parentKey, so those views end with the walk.
    std::unordered_map<std::string, io::WorldPoint> origins_;
};

}  // namespace

void walkScene(const bj::array& tree, const std::function<bool(const SceneNode&)>& visit) {
    SceneWalker(visit).walk(tree, std::nullopt, std::nullopt, {});
}

}  // namespace quorvel::mcp
