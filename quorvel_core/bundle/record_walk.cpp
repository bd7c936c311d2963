/*
 * Visits records in pre-order, handing each its parent's key and origin, and stops as soon as the
 * visitor returns false. Two positions go down the tree: the actual one, summed over the
 * ancestors, and the one where the parent's key was first met. They can differ only when a key
 * repeats.
 */
#include "quorvel_core/bundle/record_walk.hpp"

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
            const ParentOfChildren parent = origins_.meet(*record, actualOrigin);
            const bj::array* children = bundle::childrenOf(*record);
            // The key passed down is a view into parent, which lives until the children are done.
            if (children && !walk(*children, parent.key, parent.firstOrigin, parent.position)) return false;
        }
        return true;
    }

private:
    const std::function<bool(const WalkedRecord&)>& visit_;
    FirstOrigins origins_;
};

}  // namespace

ParentOfChildren FirstOrigins::meet(const bj::object& record, geometry::Point parentPosition) {
    const geometry::Point position{parentPosition.x + coordinateOf(record, "x"),
                                   parentPosition.y + coordinateOf(record, "y")};
    std::string key = nodeKey(record);
    // try_emplace keeps an earlier entry: a key met at x 100 and again at x 300 still yields 100
    // here, while position is 300. The key is copied, since it is moved out below.
    const geometry::Point firstOrigin = origins_.try_emplace(key, position).first->second;
    return {std::move(key), firstOrigin, position};
}

void walkRecords(const bj::array& tree, const std::function<bool(const WalkedRecord&)>& visit) {
    SceneWalker(visit).walk(tree, std::nullopt, std::nullopt, {});
}

}  // namespace quorvel::bundle
