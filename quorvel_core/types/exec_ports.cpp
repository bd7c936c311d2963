/*
 * Decides which execution outputs a card offers and whether it has a given port. The type's id
 * picks the source: constant documents built on first use, or the type's own `execPorts.output`.
 * Both paths end in views that point at those documents, so the documents must outlive the views.
 * Only the sequence outputs depend on the card's values, and that list is recomputed on each call.
 */
#include "quorvel_core/types/exec_ports.hpp"

#include "quorvel_core/json/js_to_num.hpp"
#include "quorvel_core/types/type_doc_error.hpp"

#include <algorithm>
#include <cmath>

namespace quorvel::types {

namespace bj = boost::json;

namespace {

constexpr std::string_view kOwner = "exec port";
constexpr int kDefaultSteps = 2;
// Serves as both the length of the constant sequence list and the upper clamp in stepCount, so a
// step count can't index past the list.
constexpr int kMaxSteps = 8;

using PortDocs = std::vector<bj::object>;

bj::object portDoc(const std::string& id, const std::string& name) { return {{"id", id}, {"name", name}}; }

// The constant port documents are built once and never changed, so views on
// them stay valid for the whole process.
const PortDocs& singleExecPort() {
    static const PortDocs ports{portDoc("exec", "exec")};
    return ports;
}

const PortDocs& branchPorts() {
    static const PortDocs ports{portDoc("true", "true"), portDoc("false", "false")};
    return ports;
}

const PortDocs& whilePorts() {
    static const PortDocs ports{portDoc("body", "body"), portDoc("completed", "completed")};
    return ports;
}

const PortDocs& forEachPorts() {
    static const PortDocs ports{portDoc("loop", "loop"), portDoc("completed", "completed")};
    return ports;
}

const PortDocs& sequencePorts() {
    // All the steps are built up front, so any step count is a prefix of one list: 3 steps give
    // then-1, then-2 and then-3. The list is complete before a view is taken, so no later growth
    // can move the documents.
    static const PortDocs ports = [] {
        PortDocs docs;
        for (int step = 1; step <= kMaxSteps; ++step) {
            docs.push_back(portDoc("then-" + std::to_string(step), "then " + std::to_string(step)));
        }
        return docs;
    }();
    return ports;
}

// Views the first `count` documents. There is no bounds check: `count` must not exceed
// docs.size().
std::vector<ExecPortDef> viewsOf(const PortDocs& docs, std::size_t count) {
    std::vector<ExecPortDef> views;
    for (std::size_t i = 0; i < count; ++i) views.emplace_back(docs[i]);
    return views;
}

std::vector<ExecPortDef> viewsOf(const PortDocs& docs) { return viewsOf(docs, docs.size()); }

// Clamped before the conversion to int: casting an infinite or huge double to
// int is undefined, and "Infinity" steps are as many as the card allows.
int stepCount(const bj::object& values) {
    const bj::value* steps = json::presentValue(values, "steps");
    if (steps == nullptr) return kDefaultSteps;
    const double count = json::jsToNum(*steps);
    // NaN has to leave here, because it would pass through std::clamp unchanged and converting it
    // to int is undefined.
    if (std::isnan(count)) return kDefaultSteps;
    // Truncating comes before clamping: 2.9 gives 2, 0.5 becomes 0 and then 1, and 20 gives 8.
    return static_cast<int>(std::clamp(std::trunc(count), 1.0, static_cast<double>(kMaxSteps)));
}

std::vector<ExecPortDef> documentOutputs(const NodeType& type) {
    const bj::object* execPorts = type.execPorts();
    const bj::value* output = execPorts == nullptr ? nullptr : execPorts->if_contains("output");
    if (output == nullptr) return {};
    if (output->is_bool() && output->get_bool()) return viewsOf(singleExecPort());
    // An `output` of false ends here too, with no ports, as does any other value that is not an
    // array.
    if (!output->is_array()) return {};
    std::vector<ExecPortDef> ports;
    for (const bj::value& element : output->get_array()) {
        if (!element.is_object()) continue;
        // `element` is a reference into the type's array, so the view points at the document
        // itself. Looping over copies would leave each view dangling.
        ExecPortDef port(element.get_object());
        if (!port.id().empty()) ports.push_back(port);
    }
    return ports;
}

}  // namespace

std::string ExecPortDef::id() const { return TypeDocReader(*raw_, kOwner).text("id", ""); }

std::optional<std::string> ExecPortDef::name() const { return TypeDocReader(*raw_, kOwner).optionalText("name"); }

std::vector<ExecPortDef> branchExecOutputs() { return viewsOf(branchPorts()); }

std::vector<ExecPortDef> whileExecOutputs() { return viewsOf(whilePorts()); }

std::vector<ExecPortDef> forEachExecOutputs() { return viewsOf(forEachPorts()); }

std::vector<ExecPortDef> sequenceExecOutputs(const bj::object& values) {
    return viewsOf(sequencePorts(), static_cast<std::size_t>(stepCount(values)));
}

std::vector<ExecPortDef> execOutputPorts(const NodeType& type, const bj::object& values) {
    const std::string id = type.id();
    if (id == "flow-sequence") return sequenceExecOutputs(values);
    if (id == "flow-while") return whileExecOutputs();
    if (id == "flow-foreach") return forEachExecOutputs();
    return documentOutputs(type);
}

bool hasExecPort(const NodeType* type, std::string_view port, const bj::object& values) {
    if (type == nullptr) return false;
    if (port != "in") return !execOutputPorts(*type, values).empty();
    const bj::object* execPorts = type->execPorts();
    return execPorts != nullptr && json::isTrue(*execPorts, "input");
}

bj::array detail::execPortMaps(const std::vector<ExecPortDef>& ports) {
    bj::array maps;
    for (const ExecPortDef& port : ports) {
        const std::optional<std::string> name = port.name();
        // Both arms are wrapped in bj::value because the conditional needs one common type for a
        // string and a null.
        maps.push_back(bj::object{{"id", port.id()}, {"name", name ? bj::value(*name) : bj::value(nullptr)}});
    }
    return maps;
}

}  // namespace quorvel::types
