#include "quorvel_core/code_graph/bundle_group.hpp"

#include "quorvel_core/bundle/bundle_tree.hpp"
#include "quorvel_core/json/json_values.hpp"
#include "quorvel_core/json/text_form.hpp"
#include "quorvel_core/text/text_hash.hpp"

#include <boost/json/array.hpp>
#include <boost/unordered/unordered_flat_map.hpp>
#include <boost/unordered/unordered_flat_set.hpp>

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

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
// An id is kept as a view of the record's own string where the record
// already has a namespace: setting it then replaces a value in place, and
// the record's keys and values stay where they are.
class NewKeys {
public:
    // Notes the ends that the edges name, so that a node record is looked
    // up only when an edge names it.
    NewKeys(std::string_view targetNamespace, std::size_t records, const bj::array& edges)
        : prefix_(std::string(targetNamespace) + "::") {
        ids_.reserve(records + 1);
        claim("parse");
        for (const bj::value& entry : edges) {
            for (const std::string_view end : {"start", "end"}) {
                const bj::value* value = entry.get_object().if_contains(end);
                if (!value) continue;
                if (!value->is_string()) {
                    named_.try_emplace(json::textForm(*value));
                } else if (const std::string_view text = value->get_string(); !named_.contains(text)) {
                    named_.try_emplace(std::string(text));
                }
            }
        }
    }

    // Hands out a node record's new key and, when an edge names the
    // record's old key, notes the record as the one it names.
    void claimNode(const bj::object& record) {
        const std::string_view id = claim(idOf(record));
        // The record's old key, as bundle::nodeKey writes it.
        oldKey_ = json::textFormOf(record, "namespace");
        oldKey_.append("::").append(id);
        // Two records can share an old key but not a new one ("a::b" + "c"
        // and "a" + "b::c"); an edge end then means the later record.
        if (const auto named = named_.find(oldKey_); named != named_.end()) named->second = id;
    }

    void claimEdge(const bj::object& edge) { claim(idOf(edge)); }

    // Points an edge end that named a node record by its old key at the
    // record's new key; leaves any other end as it is.
    void rename(bj::value& end) const {
        const auto named = end.is_string() ? named_.find(std::string_view(end.get_string())) : named_.find(json::textForm(end));
        if (named == named_.end() || !named->second) return;
        const std::string_view id = *named->second;
        bj::string& key = end.emplace_string();
        key.reserve(prefix_.size() + id.size());
        key.append(prefix_);
        key.append(id);
    }

private:
    // The record's id as text: a view of its string, or its text form kept here.
    std::string_view idOf(const bj::object& record) {
        const bj::value* id = record.if_contains("id");
        if (id && id->is_string() && record.contains("namespace")) return id->get_string();
        return texts_.emplace_back(id ? json::textForm(*id) : "null");
    }

    std::string_view claim(std::string_view id) {
        const auto [taken, isNew] = ids_.insert(id);
        if (!isNew) throw DuplicateRecordKey("two records of the generated bundle have the key " + prefix_ + std::string(id));
        return *taken;
    }

    std::string prefix_;
    std::deque<std::string> texts_;
    boost::unordered_flat_set<std::string_view> ids_;
    // Each old key an edge end names, with the id of the last node record
    // that has it, if any does.
    boost::unordered_flat_map<std::string, std::optional<std::string_view>, text::TextHash, std::equal_to<>> named_;
    std::string oldKey_;
};

void setNamespace(bj::object& record, std::string_view targetNamespace) {
    json::setValue(record, "namespace", jsonText(targetNamespace, record.storage()));
}

// Drops what is not an object from the records and their children, claims
// their new keys in walk order and moves them into the target namespace,
// in place.
void rekeyRecords(bj::array& list, std::string_view targetNamespace, NewKeys& keys) {
    keepObjects(list);
    for (bj::value& entry : list) {
        bj::object& record = entry.get_object();
        keys.claimNode(record);
        setNamespace(record, targetNamespace);
        if (bj::array* children = bundle::childrenOf(record)) rekeyRecords(*children, targetNamespace, keys);
    }
}

void renameEnds(bj::array& edges, const NewKeys& keys) {
    for (bj::value& entry : edges) {
        for (const std::string_view end : {"start", "end"}) {
            if (bj::value* value = entry.get_object().if_contains(end)) keys.rename(*value);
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
    keepObjects(edges);
    NewKeys keys(targetNamespace, recordCount(records) + edges.size(), edges);
    rekeyRecords(records, targetNamespace, keys);
    for (bj::value& edge : edges) {
        keys.claimEdge(edge.get_object());
        setNamespace(edge.get_object(), targetNamespace);
    }
    // Every node record claimed, the ends can name the last record of each old key.
    renameEnds(edges, keys);

    bj::array tree(bundle.storage());
    tree.emplace_back(wrappingGroup(std::move(records), targetNamespace, title));
    bundle["tree"] = std::move(tree);
    bundle["edges"] = std::move(edges);
    return bundle;
}

}  // namespace quorvel::code_graph
