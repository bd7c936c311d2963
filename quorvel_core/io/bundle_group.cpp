/*
 * Moves a bundle's cards into another namespace and places them inside one new group card, which
 * becomes the only entry of the tree. The records are copied first, and that pass fills the map
 * from old to new keys; the edges are rewritten from the finished map, so the order matters. The
 * group is then sized around the top-level records, whose positions become relative to it. The
 * source bundle is only read; the result is built from copies.
 */
#include "quorvel_core/io/bundle_group.hpp"

#include "quorvel_core/io/bundle_tree.hpp"
#include "quorvel_core/json/text_form.hpp"

#include <boost/json/array.hpp>

#include <algorithm>
#include <string>
#include <unordered_map>

namespace quorvel::io {
namespace {

namespace bj = boost::json;

// The wrapping group's margins around its content, in world units: the
// title band above, a narrow margin at the other sides.
constexpr double kHeader = 34;
constexpr double kMargin = 14;
constexpr double kMinWidth = 120;
constexpr double kMinHeight = 80;

// Old key to new key of every record in the tree.
using KeyMap = std::unordered_map<std::string, std::string>;

bj::value jsonText(std::string_view text) { return bj::string_view(text.data(), text.size()); }

// Copies of the object entries, in the target namespace, children re-keyed
// the same way. The children are never copied whole only to be replaced.
bj::array rekeyRecords(const bj::array& list, std::string_view targetNamespace, KeyMap& keys) {
    bj::array out;
    out.reserve(list.size());
    for (const bj::value& entry : list) {
        const bj::object* record = entry.if_object();
        if (!record) continue;
        // The id is kept and only the namespace part changes: "a::n" moved to "b" becomes "b::n".
        // Nested records enter the same map through the recursion, so edges at any depth can be
        // rewritten.
        keys[nodeKey(*record)] = std::string(targetNamespace) + "::" + json::textFormOf(*record, "id");
        // One place more than the source has, for a record that comes without a "namespace".
        bj::object copy(record->size() + 1);
        for (const auto& [key, value] : *record) {
            const bj::array* children = key == "children" ? value.if_array() : nullptr;
            copy[key] = children ? bj::value(rekeyRecords(*children, targetNamespace, keys)) : value;
        }
        // Set after the loop, since the loop copies the old namespace along with the other fields.
        copy["namespace"] = jsonText(targetNamespace);
        out.push_back(std::move(copy));
    }
    return out;
}

// Needs the key map of the whole tree. A missing or non-array "edges" gives an empty list, and
// entries that are not objects are dropped.
bj::array rekeyEdges(const bj::value* edges, std::string_view targetNamespace, const KeyMap& keys) {
    bj::array out;
    const bj::array* list = edges ? edges->if_array() : nullptr;
    if (!list) return out;
    out.reserve(list->size());
    for (const bj::value& entry : *list) {
        const bj::object* edge = entry.if_object();
        if (!edge) continue;
        bj::object copy = *edge;
        copy["namespace"] = jsonText(targetNamespace);
        for (const std::string_view end : {"start", "end"}) {
            if (!copy.contains(end)) continue;
            const auto found = keys.find(json::textFormOf(copy, end));
            // An end whose key is not in the map keeps its value, so an edge to a card outside the
            // tree still names that card.
            if (found != keys.end()) copy[end] = jsonText(found->second);
        }
        out.push_back(std::move(copy));
    }
    return out;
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
    // Starts from the first record rather than from zeros, which would stretch the box to the
    // origin when all the cards lie far from it. as_object() holds here because rekeyRecords keeps
    // objects only.
    Box box{.left = coordinateOf(records.front().as_object(), "x"), .top = coordinateOf(records.front().as_object(), "y")};
    box.right = box.left + coordinateOf(records.front().as_object(), "width");
    box.bottom = box.top + coordinateOf(records.front().as_object(), "height");
    for (const bj::value& entry : records) {
        const bj::object& record = entry.as_object();
        const double x = coordinateOf(record, "x");
        const double y = coordinateOf(record, "y");
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + coordinateOf(record, "width"));
        box.bottom = std::max(box.bottom, y + coordinateOf(record, "height"));
    }
    return box;
}

bj::object wrappingGroup(bj::array records, std::string_view targetNamespace, std::string_view title) {
    const Box box = boundsOf(records);
    // The shift cancels out against the group's own position. With box.left 100, a record at x 130
    // gets 130 - 100 + 14 = 44, and the group stands at 86, so the record still appears at 130.
    for (bj::value& entry : records) {
        bj::object& record = entry.as_object();
        record["x"] = coordinateOf(record, "x") - box.left + kMargin;
        record["y"] = coordinateOf(record, "y") - box.top + kHeader;
    }
    bj::object group(12);
    group["namespace"] = jsonText(targetNamespace);
    group["id"] = "parse";
    group["type"] = "group";
    group["name"] = jsonText(title);
    group["frame"] = true;
    group["x"] = box.left - kMargin;
    group["y"] = box.top - kHeader;
    // The minimums matter for small or empty content: one card of 50 by 30 needs 78 by 78 with the
    // margins, so the group becomes 120 by 80.
    group["width"] = std::max(kMinWidth, box.right - box.left + 2 * kMargin);
    group["height"] = std::max(kMinHeight, box.bottom - box.top + kHeader + kMargin);
    group["zIndex"] = 0;
    group["visible"] = true;
    group["children"] = std::move(records);
    return group;
}

}  // namespace

bj::object wrapBundleInGroup(const bj::object& bundle, std::string_view targetNamespace, std::string_view title) {
    KeyMap keys;
    const bj::array* tree = treeOf(bundle);
    bj::array records = tree ? rekeyRecords(*tree, targetNamespace, keys) : bj::array();
    bj::array edges = rekeyEdges(bundle.if_contains("edges"), targetNamespace, keys);

    bj::object wrapped(bundle.size() + 2);
    for (const auto& [key, value] : bundle) {
        if (key != "tree" && key != "edges") wrapped[key] = value;
        else wrapped[key] = nullptr;  // keeps the key's place
    }
    bj::array wrappedTree;
    wrappedTree.emplace_back(wrappingGroup(std::move(records), targetNamespace, title));
    // Assigning to a key that is already there leaves it in place; a bundle without "tree" or
    // "edges" gets them appended at its end.
    wrapped["tree"] = std::move(wrappedTree);
    wrapped["edges"] = std::move(edges);
    return wrapped;
}

}  // namespace quorvel::io
