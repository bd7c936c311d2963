#pragma once

#include <boost/json/value.hpp>

#include <stdexcept>

namespace quorvel::bundle {

// Why a patch was not applied. Whoever applies the patch for a client answers
// each reason in its own terms.
class PatchRejected : public std::runtime_error {
public:
    enum class Reason {
        Malformed,  // the patch itself is not a patch object
        Conflict,   // it does not fit the stored bundle: a client then writes the whole bundle instead
    };

    PatchRejected(Reason reason, const std::string& message) : std::runtime_error(message), reason_(reason) {}
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

// Applies one patch object to a bundle, holding exactly one of:
//   {"upsert": [{"parent": parent key or "", "node": record}, ...]}
//     each record replaces the node with its key wherever it is and goes
//     under the parent ("" = top level); it keeps its place when the parent
//     stays the same. A record without children (none, null or []) keeps
//     the stored node's children, since clients send a node without them.
//   {"delete": [node key, ...]}
//     removes each node with everything below it, and every edge whose start
//     or end was among the removed nodes; an unknown key changes nothing.
//   {"edges": [edge record, ...]}
//     appends the records to "edges".
// Throws PatchRejected; the bundle may then be half changed and must be
// dropped.
void applyPatch(boost::json::value& bundle, const boost::json::value& patch);

}  // namespace quorvel::bundle
