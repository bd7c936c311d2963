/*
 * Wraps one record or key in a one-element list under the operation's name, the shape applyPatch
 * reads. No bundle is at hand here, so an unknown parent key shows only when the patch is applied.
 */
#include "quorvel_core/bundle/patch_objects.hpp"

#include <boost/json/array.hpp>

namespace quorvel::bundle {
namespace {

namespace bj = boost::json;

bj::object operation(std::string_view name, bj::value element) {
    bj::array list;
    list.push_back(std::move(element));
    bj::object patch;
    patch[name] = std::move(list);
    return patch;
}

}  // namespace

bj::object upsertPatch(const std::string& parentKey, bj::object record) {
    bj::object entry;
    entry["parent"] = parentKey;
    entry["node"] = std::move(record);
    return operation("upsert", std::move(entry));
}

bj::object deletePatch(const std::string& key) { return operation("delete", bj::value(key)); }

bj::object edgesPatch(bj::object record) { return operation("edges", std::move(record)); }

}  // namespace quorvel::bundle
