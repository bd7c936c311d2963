#pragma once

#include "quorvel_core/types/field_def.hpp"
#include "quorvel_core/types/node_type.hpp"

#include <boost/json/object.hpp>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace quorvel::scene::layout {

// A value read from a type document on first use and kept. A read that
// throws keeps nothing, so every later use throws the same way, exactly as
// reading the document each time would.
template <class T>
class ReadOnce {
public:
    template <class Read>
    T& get(Read read) {
        if (!value_) value_ = read();
        return *value_;
    }

private:
    std::optional<T> value_;
};

// What card layout reads from one field definition, each read once.
class FieldFacts {
public:
    explicit FieldFacts(types::FieldDef def) : def_(def), panelOnly_(def.panelOnly()), sparse_(def.sparse()) {}

    const types::FieldDef& def() const { return def_; }
    const std::string& id() { return id_.get([this] { return def_.id(); }); }
    const std::string& kind() { return kind_.get([this] { return def_.kind(); }); }
    bool rowFlow() {
        return rowFlow_.get([this] { return def_.flowLayout() == "row"; });
    }
    bool panelOnly() const { return panelOnly_; }
    bool sparse() const { return sparse_; }

private:
    types::FieldDef def_;
    bool panelOnly_;
    bool sparse_;
    ReadOnce<std::string> id_;
    ReadOnce<std::string> kind_;
    ReadOnce<bool> rowFlow_;
};

// What card layout reads from one type document, each read once per layout
// pass instead of once per card: a scene of many cards of a few types reads
// the same documents over and over, and nothing edits them during a pass.
// Reads that may throw TypeDocError happen on first use, at the point where
// a card's layout asks for them.
class TypeFacts {
public:
    explicit TypeFacts(const types::NodeType& type) : type_(type) {}

    std::vector<FieldFacts>& fields();
    // Whether the type's `autoHeight` is false.
    bool fixedHeight();
    // Whether any field of the type may be hidden for some values
    // (fields::hidesFields).
    bool hidesFields();

private:
    types::NodeType type_;
    ReadOnce<std::vector<FieldFacts>> fields_;
    ReadOnce<bool> fixedHeight_;
    ReadOnce<bool> hidesFields_;
};

// The facts of every type met during one layout pass, by document. Valid
// while the documents stay where they are and unchanged.
class TypeFactsCache {
public:
    TypeFacts& of(const types::NodeType& type);

private:
    std::unordered_map<const boost::json::object*, TypeFacts> facts_;
};

}  // namespace quorvel::scene::layout
