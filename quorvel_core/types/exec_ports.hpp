#pragma once

#include "quorvel_core/types/node_type.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::types {

// A view over one execution output port document ({"id": ..., "name": ...}).
// Ports come either from a type document's `execPorts.output` array (then the
// view lives as long as that array is left unchanged) or from the constant
// port documents of this library, which live for the whole process.
// Ports are equal when their ids are.
class ExecPortDef {
public:
    explicit ExecPortDef(const boost::json::object& raw) : raw_(&raw) {}

    const boost::json::object& raw() const { return *raw_; }

    std::string id() const;  // "" when absent
    std::optional<std::string> name() const;

    friend bool operator==(const ExecPortDef& a, const ExecPortDef& b) { return a.id() == b.id(); }

private:
    const boost::json::object* raw_;
};

// The fixed outputs of the flow types: true/false, body/completed and
// loop/completed.
std::vector<ExecPortDef> branchExecOutputs();
std::vector<ExecPortDef> whileExecOutputs();
std::vector<ExecPortDef> forEachExecOutputs();

// The outputs of a "flow-sequence" card: one per step, then-1 ("then 1") up
// to then-8. `steps` is read leniently; absent or null means 2, a count that
// is not a number means 2, others are truncated and clamped to 1..8.
std::vector<ExecPortDef> sequenceExecOutputs(const boost::json::object& values);

// A card's execution outputs. The three flow types with fixed or step-driven
// outputs ignore their documents' `execPorts`; every other type lists the
// objects of `execPorts.output` that have a non-empty id, or the single port
// "exec" when `output` is true.
std::vector<ExecPortDef> execOutputPorts(const NodeType& type, const boost::json::object& values);

// Port "in": the type's `execPorts.input` is true. Any other port name: the
// card has at least one execution output. An unknown type (nullptr) has none.
bool hasExecPort(const NodeType* type, std::string_view port, const boost::json::object& values);

// Port documents for an `execPorts.output` list: each exactly {id, name}, in
// order; a port without a name gets a null name.
namespace detail {
boost::json::array execPortMaps(const std::vector<ExecPortDef>& ports);
}  // namespace detail

}  // namespace quorvel::types
