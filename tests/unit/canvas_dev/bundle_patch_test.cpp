/*
 * Applies JSON patches to a small stored bundle and checks the result. A patch carries one
 * operation: upsert puts nodes under a parent, delete removes nodes by key, and edges appends
 * edges. Keys have the form namespace::id and are looked up through the whole tree. A patch that
 * cannot be applied throws PatchRejected, whose reason tells a malformed patch from one that
 * conflicts with the stored bundle. Most tests go through patched, which parses a fresh bundle for
 * each call.
 */
#include "quorvel_core/bundle/bundle_patch.hpp"

#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"

#include <boost/json/monotonic_resource.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

// The patch rules the canvas dev server applies to stored bundles.
namespace quorvel::bundle {
namespace {

namespace bj = boost::json;

// A group holding a card that holds a field card, one more top-level shape,
// and edges into and out of the group's subtree.
constexpr const char* kBundle = R"({
  "version": 1,
  "tree": [
    {"namespace": "global", "id": "g", "type": "group", "children": [
      {"namespace": "global", "id": "t", "type": "typed", "x": 10, "values": {"name": "users"}, "children": [
        {"namespace": "global", "id": "f", "type": "typed", "fieldId": "fields", "children": []}
      ]},
      {"namespace": "global", "id": "s", "type": "rect"}
    ]},
    {"namespace": "global", "id": "top", "type": "oval"},
    "not a record"
  ],
  "edges": [
    {"namespace": "global", "id": "e1", "start": "global::f", "end": "global::top"},
    {"namespace": "global", "id": "e2", "start": "global::top", "end": "global::s"},
    {"namespace": "global", "id": "e3", "start": "global::top", "end": "global::elsewhere"}
  ]
})";

// The bundle is parsed anew each time, so tests cannot affect each other. A rejection is not
// caught here and would fail the test that called.
bj::value patched(std::string_view patch, std::string_view bundle = kBundle) {
    bj::value document = json::parseJson(bundle);
    applyPatch(document, json::parseJson(patch));
    return document;
}

// The keys of a list's records, in order, as "id" texts.
std::string idsOf(const bj::value& list) {
    // Each id is followed by a space, the last one too, so expected texts end in a space. Entries
    // that are not objects, such as the plain text in the tree, are passed over but still take up
    // an index.
    std::string ids;
    for (const auto& entry : list.as_array()) {
        if (entry.is_object()) ids += std::string(entry.at("id").as_string()) + " ";
    }
    return ids;
}

// Returns a reference into the record, so the bundle must outlive it.
const bj::value& child(const bj::value& record, std::size_t index) { return record.at("children").at(index); }

TEST(BundlePatch, UpsertReplacesInPlaceAndKeepsChildrenItWasNotSent) {
    // Clients send a changed node with empty children; its subtree must survive.
    for (const char* children : {"", R"(, "children": [])", R"(, "children": null)"}) {
        // The children are left out, an empty list or null; all three must keep the stored field
        // card f while x and the name change. The card also keeps its place before s.
        const std::string patch = std::string(R"({"upsert": [{"parent": "global::g", "node":
            {"namespace": "global", "id": "t", "type": "typed", "x": 99, "values": {"name": "clients"})") + children + "}}]}";
        const bj::value bundle = patched(patch);
        const auto& group = bundle.at("tree").at(0);
        EXPECT_EQ(idsOf(group.at("children")), "t s ") << children;
        const auto& card = child(group, 0);
        EXPECT_EQ(card.at("x"), 99);
        EXPECT_EQ(card.at("values").at("name"), "clients");
        EXPECT_EQ(idsOf(card.at("children")), "f ") << children;
    }
}

TEST(BundlePatch, UpsertWithChildrenReplacesThem) {
    const bj::value bundle = patched(R"({"upsert": [{"parent": "global::g", "node":
        {"namespace": "global", "id": "t", "children": [{"namespace": "global", "id": "n"}]}}]})");
    // A list that is not empty replaces the stored one as a whole, so f is gone and not merged
    // with n.
    EXPECT_EQ(idsOf(child(bundle.at("tree").at(0), 0).at("children")), "n ");
}

TEST(BundlePatch, UpsertMovesANodeWithItsSubtreeToAnotherParent) {
    // An empty parent means the top level. The moved node goes to the end of that list, at index
    // 3, because the text entry holds index 2. It was sent without children, so f moves along with
    // it.
    const bj::value bundle = patched(R"({"upsert": [{"parent": "", "node": {"namespace": "global", "id": "t", "x": 5}}]})");
    EXPECT_EQ(idsOf(bundle.at("tree")), "g top t ");
    EXPECT_EQ(idsOf(bundle.at("tree").at(0).at("children")), "s ");
    EXPECT_EQ(idsOf(bundle.at("tree").at(3).at("children")), "f ");
}

TEST(BundlePatch, UpsertInsertsNewNodesCreatingListsAsNeeded) {
    // Shape s has no children member and the second bundle has no tree; both lists are created by
    // the insert.
    const bj::value intoShape = patched(R"({"upsert": [{"parent": "global::s", "node": {"namespace": "global", "id": "new"}}]})");
    EXPECT_EQ(idsOf(child(intoShape.at("tree").at(0), 1).at("children")), "new ");

    const bj::value intoEmpty = patched(R"({"upsert": [{"parent": "", "node": {"namespace": "global", "id": "a"}}]})", "{}");
    EXPECT_EQ(idsOf(intoEmpty.at("tree")), "a ");
}

TEST(BundlePatch, KeysFollowTheClientsRuleForMissingNamespaces) {
    // "null::top" is not "global::top": the record without namespace is a new node.
    const bj::value bundle = patched(R"({"upsert": [{"parent": "", "node": {"id": "top"}}]})");
    EXPECT_EQ(idsOf(bundle.at("tree")), "g top top ");
    // The second patch works on the result of the first. The parent key null::top must find the
    // record without namespace at index 3 and not global::top at index 1.
    const bj::value nested = patched(R"({"upsert": [{"parent": "null::top", "node": {"id": "kid"}}]})", json::toJson(bundle));
    EXPECT_EQ(idsOf(nested.at("tree").at(3).at("children")), "kid ");
}

TEST(BundlePatch, DeleteRemovesTheSubtreeAndEveryEdgeTouchingIt) {
    const bj::value bundle = patched(R"({"delete": ["global::t"]})");
    EXPECT_EQ(idsOf(bundle.at("tree").at(0).at("children")), "s ");
    EXPECT_EQ(idsOf(bundle.at("edges")), "e2 e3 ");  // e1 started at the removed field card

    // Removing the group also removes s, so e2 goes as well as e1. Edge e3 stays although its end
    // names no node in the tree: only edges touching removed nodes are dropped.
    const bj::value whole = patched(R"({"delete": ["global::g"]})");
    EXPECT_EQ(idsOf(whole.at("tree")), "top ");
    EXPECT_EQ(idsOf(whole.at("edges")), "e3 ");
}

TEST(BundlePatch, DeletingAnUnknownKeyChangesNothing) {
    // Compares the whole written text, so member order and the edge with an unknown end must be
    // unchanged too.
    EXPECT_EQ(json::toJson(patched(R"({"delete": ["global::nope"]})")), json::toJson(json::parseJson(kBundle)));
}

TEST(BundlePatch, EdgesAreAppended) {
    const bj::value bundle = patched(R"({"edges": [{"namespace": "global", "id": "e4", "start": "global::s", "end": "global::top"}]})");
    EXPECT_EQ(idsOf(bundle.at("edges")), "e1 e2 e3 e4 ");
    // The bundle has no edges list, so it is created. The edge has neither start nor end and is
    // still accepted.
    const bj::value first = patched(R"({"edges": [{"id": "e"}]})", R"({"tree": []})");
    EXPECT_EQ(idsOf(first.at("edges")), "e ");
}

// Whatever a patch adds lives in the bundle's own storage: a bundle read
// into an arena is freed with it, value by value never, so a value of
// another storage inside it would never be freed.
TEST(BundlePatch, EveryValueAddedLivesInTheBundlesStorage) {
    // The patches cover an appended edge, a new child whose parent has no list yet, and a replaced
    // node that keeps its subtree. The long texts matter because short ones may be held inside the
    // value without any allocation.
    const char* patches[] = {
        R"({"edges": [{"namespace": "global", "id": "e4", "start": "global::s", "end": "a text long enough to be allocated"}]})",
        R"({"upsert": [{"parent": "global::top", "node": {"namespace": "global", "id": "n", "name": "a name long enough to be allocated"}}]})",
        R"({"upsert": [{"parent": "", "node": {"namespace": "global", "id": "g", "type": "group"}}]})",
    };
    // Walks the value and everything nested in it, comparing storage by address. It is a
    // std::function because a lambda cannot call itself by name.
    std::function<bool(const bj::value&, const bj::memory_resource*)> allIn = [&](const bj::value& v, auto* storage) {
        if (v.storage().get() != storage) return false;
        if (const auto* object = v.if_object())
            return std::all_of(object->begin(), object->end(), [&](const auto& entry) { return allIn(entry.value(), storage); });
        if (const auto* array = v.if_array())
            return std::all_of(array->begin(), array->end(), [&](const bj::value& entry) { return allIn(entry, storage); });
        return true;
    };
    for (const char* patch : patches) {
        // Declared before the bundle so that it is destroyed after it; a storage_ptr made from a
        // plain pointer does not keep the arena alive.
        bj::monotonic_resource arena;
        bj::value bundle(json::parseJson(kBundle), bj::storage_ptr(&arena));
        // The patch is parsed outside the arena, so its values have to be copied into the bundle's
        // storage and cannot simply be taken over.
        applyPatch(bundle, json::parseJson(patch));
        EXPECT_TRUE(allIn(bundle, &arena)) << patch;
    }
}

// A patch must be an object with exactly one known operation holding a list, so two operations are
// refused even when both lists are empty. The parent must be given as text: a missing or null
// parent does not stand for the top level.
TEST(BundlePatch, RefusesMalformedPatches) {
    for (const char* patch : {
             R"([])",
             R"({})",
             R"({"other": []})",
             R"({"upsert": [], "delete": []})",
             R"({"upsert": {}})",
             R"({"delete": "global::t"})",
             R"({"edges": null})",
             R"({"upsert": [{"node": {"id": "x"}}]})",
             R"({"upsert": [{"parent": null, "node": {"id": "x"}}]})",
             R"({"upsert": [{"parent": "", "node": "x"}]})",
             R"({"delete": [1]})",
             R"({"edges": [1]})",
         }) {
        bj::value bundle = json::parseJson(kBundle);
        try {
            applyPatch(bundle, json::parseJson(patch));
            // Reached only if no exception was thrown. An exception of another type is not caught
            // below and fails the test as well.
            ADD_FAILURE() << "accepted " << patch;
        } catch (const PatchRejected& e) {
            EXPECT_EQ(e.reason(), PatchRejected::Reason::Malformed) << patch;
        }
    }
}

// These patches are well formed, but the bundle cannot take them: the parent is missing, the tree
// or edges member is not a list, or the bundle is not an object. Card f lies below t, so putting t
// under f would cut both off from the tree.
TEST(BundlePatch, RefusesPatchesThatDoNotFitTheStoredBundleAsConflicts) {
    const struct {
        const char* patch;
        const char* bundle;
    } cases[] = {
        {R"({"upsert": [{"parent": "global::missing", "node": {"namespace": "global", "id": "x"}}]})", kBundle},
        // A node cannot go below itself.
        {R"({"upsert": [{"parent": "global::f", "node": {"namespace": "global", "id": "t"}}]})", kBundle},
        {R"({"upsert": [{"parent": "global::t", "node": {"namespace": "global", "id": "t"}}]})", kBundle},
        {R"({"upsert": [{"parent": "", "node": {"id": "x"}}]})", R"({"tree": {}})"},
        {R"({"edges": [{"id": "e"}]})", R"({"edges": "none"})"},
        {R"({"delete": ["global::a"]})", R"([])"},
    };
    for (const auto& c : cases) {
        bj::value bundle = json::parseJson(c.bundle);
        try {
            applyPatch(bundle, json::parseJson(c.patch));
            ADD_FAILURE() << "accepted " << c.patch << " on " << c.bundle;
        } catch (const PatchRejected& e) {
            EXPECT_EQ(e.reason(), PatchRejected::Reason::Conflict) << c.patch;
        }
    }
}

}  // namespace
}  // namespace quorvel::bundle
