#include "quorvel_core/bundle_text/streamed_scene.hpp"

#include "quorvel_core/json/exact_real.hpp"
#include "quorvel_core/json/parse_limits.hpp"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/value_stack.hpp>

#include <array>
#include <cstddef>

namespace quorvel::bundle_text {
namespace {

namespace bj = boost::json;

// What an open container of the text is to the scene.
enum class Role {
    bundle,      // the document: its "tree" and "edges" are read
    nodeList,    // "tree" or a record's "children": node records
    node,        // a node record, built member by member until its "children"
    edgeList,    // "edges": edge records
    edge,        // an edge record, built whole
    built,       // a container inside a record that is being built
    skipped,     // read past: not needed, or past the limit
};

// Where the records of a node list sit: their parent, as walkRecords gives it.
struct ListParent {
    std::optional<std::string> key;            // none at the top level
    std::optional<geometry::Point> origin;     // none at the top level
    geometry::Point position{};                // the parent's own world position
};

struct Level {
    explicit Level(Role r) : role(r) {}

    Role role;
    std::size_t members = 0;   // node: members built so far
    bool childrenStarted = false;  // node: its "children" came, so the record is whole
    ListParent parent;         // nodeList: of its records; node: of its children once whole
};

// Turns parser events into scene lines. A record is built in a small arena
// that is emptied after each record, so memory stays that of one record.
class SceneReader : public json::HandlerLimits {
public:
    explicit SceneReader(const SceneSelection& selection)
        : collector(selection), edgesDone_(!collector.showsEdges()) {}

    SceneCollector collector;

    bool on_document_begin(bj::error_code&) { return true; }
    bool on_document_end(bj::error_code&) { return true; }
    bool on_object_begin(bj::error_code& ec) { return open(roleOfObject(), ec); }
    bool on_object_end(std::size_t n, bj::error_code&) {
        closeObject(n);
        return true;
    }
    bool on_array_begin(bj::error_code& ec) { return open(roleOfArray(), ec); }
    bool on_array_end(std::size_t n, bj::error_code&) {
        if (levels_.back().role == Role::built) stack_.push_array(n);
        levels_.pop_back();
        return true;
    }
    bool on_key_part(bj::string_view s, std::size_t, bj::error_code&) {
        key_.append(s.data(), s.size());
        return true;
    }
    bool on_key(bj::string_view s, std::size_t, bj::error_code& ec) {
        key_.append(s.data(), s.size());
        const bool fine = key(ec);
        key_.clear();
        return fine;
    }
    bool on_string_part(bj::string_view s, std::size_t, bj::error_code&) {
        if (buildsScalar()) stack_.push_chars(s);
        return true;
    }
    bool on_string(bj::string_view s, std::size_t, bj::error_code& ec) {
        if (!scalarAllowed(ec)) return false;
        if (buildsScalar()) stack_.push_string(s);
        return true;
    }
    bool on_number_part(bj::string_view s, bj::error_code&) {
        real_.addPart(s);
        return true;
    }
    bool on_int64(std::int64_t i, bj::string_view, bj::error_code& ec) {
        real_.clear();
        if (!scalarAllowed(ec)) return false;
        if (buildsScalar()) stack_.push_int64(i);
        return true;
    }
    bool on_uint64(std::uint64_t u, bj::string_view, bj::error_code& ec) {
        real_.clear();
        if (!scalarAllowed(ec)) return false;
        if (buildsScalar()) stack_.push_uint64(u);
        return true;
    }
    bool on_double(double approximate, bj::string_view s, bj::error_code& ec) {
        const double exact = real_.finish(approximate, s);
        if (!scalarAllowed(ec)) return false;
        if (buildsScalar()) stack_.push_double(exact);
        return true;
    }
    bool on_bool(bool b, bj::error_code& ec) {
        if (!scalarAllowed(ec)) return false;
        if (buildsScalar()) stack_.push_bool(b);
        return true;
    }
    bool on_null(bj::error_code& ec) {
        if (!scalarAllowed(ec)) return false;
        if (buildsScalar()) stack_.push_null();
        return true;
    }
    bool on_comment_part(bj::string_view, bj::error_code&) { return true; }
    bool on_comment(bj::string_view, bj::error_code&) { return true; }

private:
    // Which member of the bundle a value belongs to.
    enum class BundleMember { other, tree, edges };

    std::vector<Level> levels_;
    std::string key_;
    json::ExactReal real_;
    BundleMember member_ = BundleMember::other;
    bool treeSeen_ = false;
    bool edgesSeen_ = false;
    bool nodesDone_ = false;
    bool edgesDone_;
    // Most records fit in the first block, so building one allocates nothing.
    std::array<unsigned char, 16 * 1024> firstBlock_;
    bj::monotonic_resource arena_{firstBlock_.data(), firstBlock_.size()};
    bj::value_stack stack_;
    bundle::FirstOrigins origins_;

    // Ends the reading: the text needs the tree.
    static bool refuse(bj::error_code& ec) {
        ec = bj::error::syntax;
        return false;
    }

    // The document itself must be an object.
    bool scalarAllowed(bj::error_code& ec) { return !levels_.empty() || refuse(ec); }

    bool buildsScalar() const {
        if (levels_.empty()) return false;
        const Level& level = levels_.back();
        if (level.role == Role::node) return !level.childrenStarted;
        return level.role == Role::built || level.role == Role::edge;
    }

    Role roleOfObject() const {
        if (levels_.empty()) return Role::bundle;
        switch (levels_.back().role) {
            case Role::nodeList: return nodesDone_ ? Role::skipped : Role::node;
            case Role::edgeList: return edgesDone_ ? Role::skipped : Role::edge;
            default: return roleInside();
        }
    }

    Role roleOfArray() const {
        if (levels_.empty()) return Role::skipped;  // refused in open()
        const Level& level = levels_.back();
        if (level.role == Role::bundle && member_ == BundleMember::tree && !nodesDone_) return Role::nodeList;
        if (level.role == Role::bundle && member_ == BundleMember::edges && !edgesDone_) return Role::edgeList;
        if (level.role == Role::node && level.childrenStarted && !nodesDone_) return Role::nodeList;
        return roleInside();
    }

    // A container that is neither a record nor a list of them.
    Role roleInside() const {
        const Level& level = levels_.back();
        if (level.role == Role::built || level.role == Role::edge) return Role::built;
        if (level.role == Role::node && !level.childrenStarted) return Role::built;
        return Role::skipped;
    }

    bool open(Role role, bj::error_code& ec) {
        if (levels_.empty() && role != Role::bundle) return refuse(ec);
        Level level(role);
        if (role == Role::nodeList) level.parent = parentOfNewList();
        if (role == Role::node || role == Role::edge) stack_.reset(&arena_);
        levels_.push_back(std::move(level));
        return true;
    }

    ListParent parentOfNewList() const {
        const Level& holder = levels_.back();
        return holder.role == Role::node ? holder.parent : ListParent{};
    }

    void closeObject(std::size_t n) {
        Level& level = levels_.back();
        if (level.role == Role::built) stack_.push_object(n);
        if (level.role == Role::node && !level.childrenStarted) finishNode();
        if (level.role == Role::edge) finishEdge(n);
        levels_.pop_back();
    }

    bool key(bj::error_code& ec) {
        Level& level = levels_.back();
        switch (level.role) {
            case Role::bundle: return bundleKey(ec);
            case Role::node: return nodeKey(level, ec);
            case Role::built:
            case Role::edge: stack_.push_key(key_); return true;
            default: return true;
        }
    }

    // A repeated "tree" or "edges" is left to the tree, which keeps one of the two.
    bool bundleKey(bj::error_code& ec) {
        member_ = BundleMember::other;
        if (key_ == "tree") {
            if (treeSeen_) return refuse(ec);
            treeSeen_ = true;
            member_ = BundleMember::tree;
        } else if (key_ == "edges") {
            if (edgesSeen_) return refuse(ec);
            edgesSeen_ = true;
            member_ = BundleMember::edges;
        }
        return true;
    }

    bool nodeKey(Level& level, bj::error_code& ec) {
        if (level.childrenStarted) return refuse(ec);
        if (key_ != "children") {
            stack_.push_key(key_);
            ++level.members;
            return true;
        }
        finishNode();
        level.childrenStarted = true;
        return true;
    }

    // The record is whole: its line, and what its children see of it.
    void finishNode() {
        Level& level = levels_.back();
        const ListParent& list = levels_[levels_.size() - 2].parent;
        stack_.push_object(level.members);
        {
            const bj::value record = stack_.release();
            const bj::object& fields = record.get_object();
            std::optional<std::string_view> parentKey;
            if (list.key) parentKey = *list.key;
            if (!collector.addNode(bundle::WalkedRecord{fields, parentKey, list.origin})) {
                nodesDone_ = true;
            } else {
                bundle::ParentOfChildren parent = origins_.meet(fields, list.position);
                level.parent = ListParent{std::move(parent.key), parent.firstOrigin, parent.position};
            }
        }
        arena_.release();
    }

    void finishEdge(std::size_t n) {
        stack_.push_object(n);
        {
            const bj::value record = stack_.release();
            if (!collector.addEdge(record.get_object())) edgesDone_ = true;
        }
        arena_.release();
    }
};

}  // namespace

std::optional<std::vector<std::string>> streamedScenePieces(std::string_view text, const SceneSelection& selection) {
    bj::basic_parser<SceneReader> parser(json::parseOptions(), selection);
    bj::error_code ec;
    const std::size_t used = parser.write_some(false, text.data(), text.size(), ec);
    if (ec || used != text.size()) return std::nullopt;
    return std::move(parser.handler().collector).pieces();
}

}  // namespace quorvel::bundle_text
