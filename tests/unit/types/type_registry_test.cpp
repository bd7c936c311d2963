/*
 * Checks how a registry of JSON node types resolves "extends" chains into effective types, and
 * when those results change. Most cases go through a fixture: load parses a text into docs_, wraps
 * each document in a NodeType view and hands the views to replaceAll, after which effective, find
 * and types are queried. The views refer to the documents and do not copy them, so edits to docs_
 * reach the registry, and the documents have to stay alive as long as it is used.
 */
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_core/types/catalog/seed_types.hpp"
#include "quorvel_core/types/type_doc_error.hpp"
#include "quorvel_core/types/type_registry.hpp"

#include <gtest/gtest.h>

namespace qj = quorvel::json;
namespace qt = quorvel::types;
namespace bj = boost::json;

namespace {

// A registry over documents the fixture owns, as a bundle would.
class TypeRegistryTest : public ::testing::Test {
protected:
    void load(std::string_view typesJson) {
        // Assigning docs_ drops the documents of the previous load, so the registry must get its
        // new views below before anything is looked up again.
        docs_ = qj::parseJson(typesJson).as_array();
        std::vector<qt::NodeType> views;
        for (bj::value& doc : docs_) views.emplace_back(doc.as_object());
        registry_.replaceAll(views);
    }

    std::vector<std::string> fieldIds(std::string_view id) {
        std::vector<std::string> ids;
        // value() throws for an unknown id, so a test that expects a missing type has to call
        // effective directly.
        for (const qt::FieldDef& field : registry_.effective(id).value().fields()) ids.push_back(field.id());
        return ids;
    }

    // Declared before registry_ so that it is destroyed after it, since the registry's views point
    // into this array.
    bj::array docs_;
    qt::TypeRegistry registry_;
};

}  // namespace

TEST_F(TypeRegistryTest, ChildFieldsReplaceParentFieldsInPlaceAndFollowThem) {
    load(R"([{"id": "a", "compute": "sum", "name": "A", "fields": [{"id": "x"}, {"id": "y", "name": "parent y"}]},
             {"id": "b", "extends": "a", "name": "B", "fields": [{"id": "z"}, {"id": "y", "name": "own y"}]}])");
    const qt::NodeType b = registry_.effective("b").value();
    // The parent gives x, y. The child's z is new and goes to the end although it is listed first,
    // while its y takes over the parent's second place.
    EXPECT_EQ(fieldIds("b"), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(b.field("y")->name(), "own y");
    EXPECT_EQ(b.id(), "b");
    EXPECT_EQ(b.name(), "B");
    EXPECT_EQ(b.compute(), "sum");
    EXPECT_EQ(b.extendsId(), "a");
    // Parent keys first, in the parent's order, then the child's own keys.
    EXPECT_EQ(qj::toJson(b.raw()),
              R"({"id":"b","compute":"sum","name":"B","fields":[{"id":"x"},{"id":"y","name":"own y"},{"id":"z"}],)"
              R"("extends":"a"})");
}

TEST_F(TypeRegistryTest, ChildValuesReplaceParentValuesWhole) {
    load(R"([{"id": "a", "execPorts": {"input": true, "output": true}},
             {"id": "b", "extends": "a", "execPorts": {"output": true}}])");
    // Only "fields" is merged entry by entry. Any other key is taken whole from the child, so the
    // parent's "input" does not survive.
    EXPECT_EQ(qj::toJson(*registry_.effective("b")->execPorts()), R"({"output":true})");
}

TEST_F(TypeRegistryTest, ChainsMergeFromTheFarthestParent) {
    // Children are listed before their parents on purpose: resolution goes by id, not by position
    // in the array. From a's x, y, type b replaces x and appends z, then c replaces x again and
    // appends w.
    load(R"([{"id": "c", "extends": "b", "fields": [{"id": "x", "name": "c"}, {"id": "w"}]},
             {"id": "b", "extends": "a", "fields": [{"id": "z"}, {"id": "x", "name": "b"}]},
             {"id": "a", "fields": [{"id": "x", "name": "a"}, {"id": "y"}]}])");
    EXPECT_EQ(fieldIds("c"), (std::vector<std::string>{"x", "y", "z", "w"}));
    EXPECT_EQ(registry_.effective("c")->field("x")->name(), "c");
    // The documents themselves are left as they were.
    EXPECT_EQ(qj::toJson(docs_[0].at("fields")), R"([{"id":"x","name":"c"},{"id":"w"}])");
}

TEST_F(TypeRegistryTest, DuplicateChildFieldIdsLastDefinitionWins) {
    load(R"([{"id": "a", "fields": [{"id": "x"}]},
             {"id": "b", "extends": "a", "fields": [{"id": "x", "name": "1"}, {"id": "x", "name": "2"}]}])");
    const qt::NodeType b = registry_.effective("b").value();
    // Both child entries land in the one slot of the parent's x, first "1" and then "2", so a
    // single field remains.
    EXPECT_EQ(qj::toJson(b.raw().at("fields")), R"([{"id":"x","name":"2"}])");
}

TEST_F(TypeRegistryTest, CyclesAndSelfExtensionEndTheChain) {
    load(R"([{"id": "a", "extends": "b", "fields": [{"id": "fa"}]},
             {"id": "b", "extends": "a", "fields": [{"id": "fb"}]},
             {"id": "self", "extends": "self", "fields": [{"id": "s"}]},
             {"id": "orphan", "extends": "missing", "fields": [{"id": "o"}]}])");
    // a over b over a: the a that closes the cycle counts as having no parent.
    EXPECT_EQ(fieldIds("a"), (std::vector<std::string>{"fa", "fb"}));
    // The chain from b is b over a over b. The farthest b gives fb, a appends fa, and the nearest
    // b replaces fb where it stands.
    EXPECT_EQ(fieldIds("b"), (std::vector<std::string>{"fb", "fa"}));
    // Comparing addresses shows that a type with no usable parent is served as its own document,
    // not as a merged copy.
    EXPECT_EQ(&registry_.effective("self")->raw(), &docs_[2].as_object());
    EXPECT_EQ(&registry_.effective("orphan")->raw(), &docs_[3].as_object());
}

TEST_F(TypeRegistryTest, LongChainsResolveWithoutRecursion) {
    // Deep enough that one stack frame per parent could exhaust the stack.
    constexpr int kDepth = 20000;
    std::string text = R"([{"id": "t0", "fields": [{"id": "root"}]})";
    for (int i = 1; i <= kDepth; ++i) {
        text += R"(,{"id": "t)" + std::to_string(i) + R"(", "extends": "t)" + std::to_string(i - 1) + R"("})";
    }
    load(text + "]");
    EXPECT_EQ(fieldIds("t" + std::to_string(kDepth)), (std::vector<std::string>{"root"}));
}

TEST_F(TypeRegistryTest, UnknownIdsAreNotCached) {
    load(R"([{"id": "a"}])");
    // This miss must not be remembered, because the next set does define b.
    EXPECT_FALSE(registry_.effective("b").has_value());
    load(R"([{"id": "a"}, {"id": "b", "extends": "a"}])");
    EXPECT_TRUE(registry_.effective("b").has_value());
}

TEST_F(TypeRegistryTest, ReplaceAllServesMergedTypesOfTheNewSet) {
    load(R"([{"id": "a", "fields": [{"id": "old"}]}, {"id": "b", "extends": "a"}])");
    EXPECT_EQ(registry_.generation(), 1);
    const qt::NodeType first = registry_.effective("b").value();
    EXPECT_EQ(&registry_.effective("b")->raw(), &first.raw()) << "a second lookup is served from the cache";

    load(R"([{"id": "a", "fields": [{"id": "new"}]}, {"id": "b", "extends": "a"}])");
    EXPECT_EQ(registry_.generation(), 2);
    EXPECT_EQ(fieldIds("b"), (std::vector<std::string>{"new"}));
}

TEST_F(TypeRegistryTest, EditsShowInUnmergedTypesAtOnceAndInMergedOnesAfterReload) {
    load(R"([{"id": "a", "fields": [{"id": "x"}]}, {"id": "b", "extends": "a"}])");
    // This lookup also puts the merged b in the cache before the edit. Without it, b would first
    // be merged after the edit and would already contain y.
    ASSERT_EQ(fieldIds("b"), (std::vector<std::string>{"x"}));
    registry_.effective("a")->rawFields().push_back(bj::object{{"id", "y"}});
    EXPECT_EQ(fieldIds("a"), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(fieldIds("b"), (std::vector<std::string>{"x"}));

    // Views are rebuilt over the same documents because load would parse fresh text and lose the
    // added field.
    std::vector<qt::NodeType> same{qt::NodeType(docs_[0].as_object()), qt::NodeType(docs_[1].as_object())};
    registry_.replaceAll(same);
    EXPECT_EQ(fieldIds("b"), (std::vector<std::string>{"x", "y"}));
}

TEST_F(TypeRegistryTest, LaterDuplicateReplacesEarlierInItsPosition) {
    load(R"([{"id": "a", "name": "first"}, {"id": "b"}, {"id": "a", "name": "second"}, {}])");
    EXPECT_EQ(registry_.effective("a")->name(), "second");
    // Four documents give three types: the second a takes slot 0, b stays in slot 1, and the
    // document without an id is kept under the empty id.
    ASSERT_EQ(registry_.types().size(), 3u);
    EXPECT_EQ(registry_.types()[0].name(), "second");
    EXPECT_EQ(registry_.types()[2].id(), "");
    EXPECT_TRUE(registry_.find("").has_value());
    EXPECT_FALSE(registry_.find("c").has_value());
}

TEST_F(TypeRegistryTest, ReplaceAllMigratesTheDocumentsInPlace) {
    load(R"([{"id": "length"}])");
    EXPECT_EQ(docs_[0].at("compute"), "length");
}

TEST_F(TypeRegistryTest, MalformedDocumentsFailWithTypeDocError) {
    for (std::string_view types : {R"([{"id": "a", "fields": [1]}])", R"([{"id": "a", "fields": {"x": 1}}])",
                                   R"([{"id": 5}])"}) {
        EXPECT_THROW(load(types), qt::TypeDocError) << types;
    }
    // A parent id of the wrong type passes loading and is reported only when the chain is
    // resolved.
    load(R"([{"id": "a"}, {"id": "b", "extends": 7}])");
    EXPECT_THROW(registry_.effective("b"), qt::TypeDocError);
    // A document spoiled after loading fails where the merge reads it.
    load(R"([{"id": "a", "fields": []}, {"id": "b", "extends": "a"}])");
    // b has not been looked up since the load, so no cached merge can hide the bad entry.
    docs_[0].as_object()["fields"].as_array().push_back(nullptr);
    EXPECT_THROW(registry_.effective("b"), qt::TypeDocError);
}

TEST_F(TypeRegistryTest, FailedReplaceAllLeavesNoTypesOfTheOldSet) {
    load(R"([{"id": "a"}, {"id": "b", "extends": "a"}])");
    // Fills the cache, so the checks below also cover a merged type left from the old set.
    ASSERT_TRUE(registry_.effective("b").has_value());
    // By the time this throws, docs_ already holds the new documents, so any old entry still
    // registered would view ones that are gone.
    EXPECT_THROW(load(R"([{"id": "x", "fields": ["not an object"]}])"), qt::TypeDocError);
    EXPECT_FALSE(registry_.effective("b").has_value());
    EXPECT_TRUE(registry_.types().empty());
}

TEST(TypeRegistry, NewRegistryIsEmpty) {
    qt::TypeRegistry registry;
    EXPECT_EQ(registry.generation(), 0);
    EXPECT_TRUE(registry.types().empty());
    EXPECT_FALSE(registry.effective("value").has_value());
}

TEST(TypeRegistry, RegistersTheSeedCatalog) {
    bj::array seeds = qt::seedTypes();
    std::vector<qt::NodeType> views;
    for (bj::value& doc : seeds) views.emplace_back(doc.as_object());
    qt::TypeRegistry registry;
    registry.replaceAll(views);
    // Duplicate ids collapse into one entry, so equal sizes also show that no two seeds share an
    // id.
    EXPECT_EQ(registry.types().size(), seeds.size());
    EXPECT_EQ(registry.effective("flow-while")->id(), "flow-while");
}
