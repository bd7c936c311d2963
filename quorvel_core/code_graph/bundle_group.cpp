#include "quorvel_core/code_graph/bundle_group.hpp"

#include "quorvel_core/bundle/bundle_tree.hpp"
#include "quorvel_core/json/json_values.hpp"
#include "quorvel_core/json/text_form.hpp"
#include "quorvel_core/text/text_hash.hpp"

#include <boost/json/array.hpp>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace quorvel::code_graph {
namespace {

namespace bj = boost::json;

// The wrapping group's margins around its content, in world units: the
// title band above, a narrow margin at the other sides. The band is taller
// than the layouts' group title strip (26) and stays so: it fixes where the
// records of every picture already written stand.
constexpr double kTitleBand = 34;
constexpr double kMargin = 14;
constexpr double kMinWidth = 120;
constexpr double kMinHeight = 80;

using json::jsonText;

// Drops the entries that are not objects.
void keepObjects(bj::array& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const bj::value& entry) { return !entry.is_object(); }),
               list.end());
}

// The node records of a tree, those below others included.
std::size_t recordCount(const bj::array& list) {
    std::size_t count = 0;
    for (const bj::value& entry : list) {
        const bj::object* record = entry.if_object();
        if (!record) continue;
        ++count;
        if (const bj::array* children = bundle::childrenOf(*record)) count += recordCount(*children);
    }
    return count;
}

// The new keys of a bundle's records and edges, each handed out once: two
// records with one key would leave every reader guessing which one an edge,
// a lookup or a delete means. Every new key is the target namespace's
// prefix and the record's id, so the ids are what is kept and compared.
class NewKeys {
public:
    NewKeys(std::string_view targetNamespace, std::size_t records) : prefix_(std::string(targetNamespace) + "::") {
        ids_.reserve(records + 1);
        byOldKey_.reserve(records);
        claim("parse");
    }

    // Hands out the record's new key, noted under its old one when
    // `noteOld` (edge ends name node records only).
    void claimFor(const bj::object& record, bool noteOld) {
        const std::string& id = claim(json::textFormOf(record, "id"));
        if (!noteOld) return;
        // The record's old key (bundle::nodeKey), from the id already read.
        std::string oldKey = json::textFormOf(record, "namespace");
        oldKey.reserve(oldKey.size() + 2 + id.size());
        oldKey.append("::").append(id);
        // Two records can share an old key but not a new one ("a::b" + "c"
        // and "a" + "b::c"); an edge end then means the later record.
        byOldKey_.insert_or_assign(std::move(oldKey), &id);
    }

    // Points an edge end that named a node record by its old key at the
    // record's new key; leaves any other end as it is.
    void rename(bj::value& end) const {
        const auto found = end.is_string() ? byOldKey_.find(std::string_view(end.get_string()))
                                           : byOldKey_.find(json::textForm(end));
        if (found == byOldKey_.end()) return;
        bj::string& key = end.emplace_string();
        key.reserve(prefix_.size() + found->second->size());
        key.append(prefix_);
        key.append(*found->second);
    }

private:
    const std::string& claim(std::string id) {
        const auto [taken, isNew] = ids_.insert(std::move(id));
        if (!isNew) throw DuplicateRecordKey("two records of the generated bundle have the key " + prefix_ + *taken);
        return *taken;
    }

    std::string prefix_;
    // The set's entries stay where they are when it grows, so the map can
    // point at them instead of holding a second copy of every id.
    std::unordered_set<std::string> ids_;
    std::unordered_map<std::string, const std::string*, text::TextHash, std::equal_to<>> byOldKey_;
};

// Moves the records into the target namespace, in place, their children the
// same way, and notes each old key with its new one.
void rekeyRecords(bj::array& list, std::string_view targetNamespace, NewKeys& keys) {
    keepObjects(list);
    for (bj::value& entry : list) {
        bj::object& record = entry.get_object();
        keys.claimFor(record, true);
        json::setValue(record, "namespace", jsonText(targetNamespace, record.storage()));
        if (bj::array* children = bundle::childrenOf(record)) rekeyRecords(*children, targetNamespace, keys);
    }
}

void rekeyEdges(bj::array& edges, std::string_view targetNamespace, NewKeys& keys) {
    keepObjects(edges);
    for (bj::value& entry : edges) {
        bj::object& edge = entry.get_object();
        keys.claimFor(edge, false);
        json::setValue(edge, "namespace", jsonText(targetNamespace, edge.storage()));
        for (const std::string_view end : {"start", "end"}) {
            if (bj::value* value = edge.if_contains(end)) keys.rename(*value);
        }
    }
}

struct Box {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// The bounding box of the records; all 0 for none.
Box boundsOf(const bj::array& records) {
    if (records.empty()) return {};
    Box box{.left = bundle::coordinateOf(records.front().as_object(), "x"), .top = bundle::coordinateOf(records.front().as_object(), "y")};
    box.right = box.left + bundle::coordinateOf(records.front().as_object(), "width");
    box.bottom = box.top + bundle::coordinateOf(records.front().as_object(), "height");
    for (const bj::value& entry : records) {
        const bj::object& record = entry.as_object();
        const double x = bundle::coordinateOf(record, "x");
        const double y = bundle::coordinateOf(record, "y");
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + bundle::coordinateOf(record, "width"));
        box.bottom = std::max(box.bottom, y + bundle::coordinateOf(record, "height"));
    }
    return box;
}

bj::object wrappingGroup(bj::array records, std::string_view targetNamespace, std::string_view title) {
    const Box box = boundsOf(records);
    for (bj::value& entry : records) {
        bj::object& record = entry.as_object();
        json::setValue(record, "x", bundle::coordinateOf(record, "x") - box.left + kMargin);
        json::setValue(record, "y", bundle::coordinateOf(record, "y") - box.top + kTitleBand);
    }
    // In the records' storage, so that they are moved into it, not copied.
    bj::object group(12, records.storage());
    group["namespace"] = jsonText(targetNamespace, records.storage());
    group["id"] = "parse";
    group["type"] = "group";
    group["name"] = jsonText(title, records.storage());
    group["frame"] = true;
    group["x"] = box.left - kMargin;
    group["y"] = box.top - kTitleBand;
    group["width"] = std::max(kMinWidth, box.right - box.left + 2 * kMargin);
    group["height"] = std::max(kMinHeight, box.bottom - box.top + kTitleBand + kMargin);
    group["zIndex"] = 0;
    group["visible"] = true;
    group["children"] = std::move(records);
    return group;
}

}  // namespace

bj::object wrapBundleInGroup(bj::object bundle, std::string_view targetNamespace, std::string_view title) {
    bj::array records = bundle::takeList(bundle, "tree");
    bj::array edges = bundle::takeList(bundle, "edges");
    NewKeys keys(targetNamespace, recordCount(records) + edges.size());
    rekeyRecords(records, targetNamespace, keys);
    rekeyEdges(edges, targetNamespace, keys);

    bj::array tree(bundle.storage());
    tree.emplace_back(wrappingGroup(std::move(records), targetNamespace, title));
    bundle["tree"] = std::move(tree);
    bundle["edges"] = std::move(edges);
    return bundle;
}

}  // namespace quorvel::code_graph
