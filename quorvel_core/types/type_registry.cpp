#include "quorvel_core/types/type_registry.hpp"

#include "quorvel_core/types/type_migrations.hpp"

#include <unordered_set>

namespace quorvel::types {

namespace bj = boost::json;

namespace {

// The child's document laid over the parent's: the parent's keys in their
// order, each replaced as a whole by the child's value where the child has
// the key, then the keys only the child has. Fields merge by id: a child
// field takes the place of the parent's field with its id, and the child's
// other fields follow in the child's order.
bj::object mergeOverParent(bj::object& parentDoc, const NodeType& child) {
    const NodeType parent(parentDoc);
    const std::vector<FieldDef> parentFields = parent.fields();
    const std::vector<FieldDef> childFields = child.fields();

    std::unordered_map<std::string, const bj::object*> childById;
    for (const FieldDef& field : childFields) childById[field.id()] = &field.raw();
    std::unordered_set<std::string> parentIds;

    bj::array fields;
    fields.reserve(parentFields.size() + childFields.size());
    for (const FieldDef& field : parentFields) {
        std::string id = field.id();
        auto own = childById.find(id);
        fields.emplace_back(own != childById.end() ? *own->second : field.raw());
        parentIds.insert(std::move(id));
    }
    for (const FieldDef& field : childFields) {
        if (!parentIds.contains(field.id())) fields.emplace_back(field.raw());
    }

    bj::object merged = parentDoc;
    for (const auto& entry : child.raw()) merged[entry.key()] = entry.value();
    merged["fields"] = std::move(fields);
    merged["id"] = child.id();
    return merged;
}

}  // namespace

void TypeRegistry::replaceAll(const std::vector<NodeType>& types) {
    types_.clear();
    indexById_.clear();
    // Dropped now rather than on the next lookup, so that a replaceAll that
    // fails half-way never leaves merged types of the old set to be served.
    effectiveCache_.clear();
    mergedDocs_.clear();

    migrateTypes(types, plugins_);
    for (const NodeType& type : types) {
        auto [entry, added] = indexById_.try_emplace(type.id(), types_.size());
        if (added) {
            types_.push_back(type);
        } else {
            types_[entry->second] = type;
        }
    }
    ++generation_;
}

std::optional<NodeType> TypeRegistry::effective(std::string_view id) {
    if (cacheGeneration_ != generation_) {
        effectiveCache_.clear();
        mergedDocs_.clear();
        cacheGeneration_ = generation_;
    }
    std::string key(id);
    if (auto cached = effectiveCache_.find(key); cached != effectiveCache_.end()) return cached->second;

    std::optional<NodeType> resolved = resolve(key);
    if (resolved) effectiveCache_.emplace(std::move(key), *resolved);
    return resolved;
}

std::optional<NodeType> TypeRegistry::find(std::string_view id) const {
    auto entry = indexById_.find(std::string(id));
    if (entry == indexById_.end()) return std::nullopt;
    return types_[entry->second];
}

// The indices of the type and its parents, child first. The chain stops at a
// type without a parent, one that extends itself, one whose parent is
// unknown, and at the first type met a second time (a cycle: that type is
// then taken as having no parent, so it appears twice).
std::vector<std::size_t> TypeRegistry::extendsChain(const std::string& id) const {
    std::vector<std::size_t> chain;
    std::unordered_set<std::string> visited;
    std::string current = id;
    while (true) {
        auto entry = indexById_.find(current);
        if (entry == indexById_.end()) return chain;
        chain.push_back(entry->second);
        std::optional<std::string> parentId = types_[entry->second].extendsId();
        if (!parentId || *parentId == current || !visited.insert(current).second) return chain;
        current = std::move(*parentId);
    }
}

std::optional<NodeType> TypeRegistry::resolve(const std::string& id) {
    const std::vector<std::size_t> chain = extendsChain(id);
    if (chain.empty()) return std::nullopt;
    if (chain.size() == 1) return types_[chain.front()];

    // Merged from the farthest parent down: each step lays a child over the
    // type merged so far.
    bj::object merged = types_[chain.back()].raw();
    for (auto index = chain.rbegin() + 1; index != chain.rend(); ++index) {
        merged = mergeOverParent(merged, types_[*index]);
    }
    mergedDocs_.push_back(std::make_unique<bj::object>(std::move(merged)));
    return NodeType(*mergedDocs_.back());
}

}  // namespace quorvel::types
