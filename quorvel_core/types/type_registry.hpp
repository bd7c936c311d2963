#pragma once

#include "quorvel_core/types/kind_tables.hpp"
#include "quorvel_core/types/node_type.hpp"

#include <boost/json/object.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorvel::types {

// The node types of one scene, keyed by type id, and the effective type of
// each id: the type merged over its chain of `extends` parents.
//
// Ownership: the registry keeps NodeType views, not the type documents. The
// documents belong to whoever passed them to replaceAll (a workspace bundle's
// `types` array, seedTypes()); they must stay alive, at the same address,
// until the next replaceAll. replaceAll migrates them in place, so after it
// the caller's documents are up to date too.
//
// Merged types are new documents owned by the registry. Their `fields`
// arrays hold copies of the source field definitions (JSON arrays hold
// values, so they cannot share the source objects): an edit made to a source
// document after a merge shows in the merged type only after the next
// replaceAll. A type without a parent is not merged: effective() returns the
// caller's own document, so edits to it show at once.
class TypeRegistry {
public:
    // `plugins`: the kinds that plugins add, which migration lists on the
    // "action" and "data-source" types; none by default.
    explicit TypeRegistry(PluginKinds plugins = {}) : plugins_(std::move(plugins)) {}
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    // Replaces all types: migrates the documents in place (migrateTypes with
    // the registry's plugin kinds), then registers them in order under their
    // ids ("" when absent). A later type with an id already present replaces
    // the earlier one, which keeps its position. Views returned by effective() before the call become
    // invalid. Throws TypeDocError when a document has the wrong shape for a
    // migration; the registry is then empty and should be discarded.
    void replaceAll(const std::vector<NodeType>& types);

    // The type merged over its parents, or none when no type has this id.
    // The view is valid until the next replaceAll (or as long as the
    // caller's document when the type has no parent). A parent that is
    // unknown, the type itself, or closes a cycle of `extends` ends the chain
    // without an error. Throws TypeDocError when a document read during the
    // merge has a key of the wrong JSON type.
    std::optional<NodeType> effective(std::string_view id);

    // The type registered under this id, as loaded (not merged), or none.
    std::optional<NodeType> find(std::string_view id) const;

    // The registered types, as loaded, in registration order.
    const std::vector<NodeType>& types() const { return types_; }

    // Increased by one by every completed replaceAll; 0 for a new registry.
    std::int64_t generation() const { return generation_; }

    const PluginKinds& plugins() const { return plugins_; }

private:
    std::vector<std::size_t> extendsChain(const std::string& id) const;
    std::optional<NodeType> resolve(const std::string& id);

    PluginKinds plugins_;
    std::vector<NodeType> types_;
    std::unordered_map<std::string, std::size_t> indexById_;
    std::int64_t generation_ = 0;

    // Effective types computed for cacheGeneration_. The merged documents
    // behind them are held by pointer, so views stay put as more are added.
    std::unordered_map<std::string, NodeType> effectiveCache_;
    std::int64_t cacheGeneration_ = -1;
    std::vector<std::unique_ptr<boost::json::object>> mergedDocs_;
};

}  // namespace quorvel::types
