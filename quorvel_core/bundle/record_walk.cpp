#include "quorvel_core/bundle/record_walk.hpp"

#include <boost/unordered/unordered_flat_map.hpp>

#include <string>

namespace quorvel::bundle {
namespace {

namespace bj = boost::json;

class SceneWalker {
public:
    explicit SceneWalker(const std::function<bool(const WalkedRecord&)>& visit) : visit_(visit) {}

    // False once the visitor asked to stop.
    bool walk(const bj::array& list, std::optional<std::string_view> parentKey,
              std::optional<geometry::Point> parentOrigin, geometry::Point actualOrigin) {
        for (const bj::value& entry : list) {
            const bj::object* record = entry.if_object();
            if (!record) continue;
            if (!visit_(WalkedRecord{*record, parentKey, parentOrigin})) return false;
            const geometry::Point position{actualOrigin.x + bundle::coordinateOf(*record, "x"),
                                          actualOrigin.y + bundle::coordinateOf(*record, "y")};
            const std::string key = bundle::nodeKey(*record);
            const geometry::Point firstOrigin = origins_.try_emplace(key, position).first->second;
            const bj::array* children = bundle::childrenOf(*record);
            if (children && !walk(*children, key, firstOrigin, position)) return false;
        }
        return true;
    }

private:
    const std::function<bool(const WalkedRecord&)>& visit_;
    boost::unordered_flat_map<std::string, geometry::Point> origins_;
};

}  // namespace

void walkRecords(const bj::array& tree, const std::function<bool(const WalkedRecord&)>& visit) {
    SceneWalker(visit).walk(tree, std::nullopt, std::nullopt, {});
}

}  // namespace quorvel::bundle
