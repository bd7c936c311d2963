// Execution flow: cards joined by exec ports that run in sequence, branch
// and loop. The port lists come from the same definitions that the exec port
// rules and the migrations use, so a built type and a migrated one agree.

#include "quorvel_core/types/catalog/seed_types.hpp"
#include "quorvel_core/types/exec_ports.hpp"
#include "quorvel_core/types/seed_type_builder.hpp"

namespace quorvel::types {

namespace bj = boost::json;

using seed::Field;
using seed::Look;
using seed::SeedType;

namespace {

// Feeds both the port list and the default of the `steps` field in sequenceType. Sharing one
// number keeps a fresh card consistent: with 2, the ports are derived from 2 steps and the field
// starts at 2.
constexpr int kSequenceSteps = 2;

// Turns an output list from the shared port definitions into the object execPorts takes: a plain
// `true` for the input and the converted list for the outputs. The bj::object return type is what
// makes the nested braces key/value pairs. Cards with a single unnamed port pass `true`
// themselves.
bj::object portsWithOutputs(const std::vector<ExecPortDef>& outputs) {
    return {{"input", true}, {"output", detail::execPortMaps(outputs)}};
}

// While and ForEach pass "loop" as the default, a name for the loop itself. Loop Item and Loop
// Index pass "nearest", the same word Break and Continue store as their default target.
Field loopNameField(std::string_view defaultLoop) {
    return Field("loopName", "loop", "string").config().defaultValue(seed::jsonText(defaultLoop));
}

// Break and continue end the nearest loop unless they name another one.
bj::object loopExitType(std::string_view id, std::string_view name, const Look& look) {
    // There is an input port and no output port, so no card can be chained after a loop exit. The
    // title doubles as the default of the `name` field.
    return SeedType(id, name, look)
        .execPorts({{"input", true}})
        .field(Field("name", "string").defaultValue(seed::jsonText(name)))
        .field(Field("target", "string").config().defaultValue("nearest"))
        .build();
}

}  // namespace

// Has an output port and no input, so a chain can begin here but not pass through. `every` and
// `hook` exist whichever trigger is chosen; `every` is labelled in seconds, so 300 means five
// minutes.
bj::object execStartType() {
    return SeedType("exec-start", "Exec Start", Look{"#2b1f12", "#ffd166", "#8a5b16", "#fff7df", 8})
        .execPorts({{"output", true}})
        .field(Field("name", "string").defaultValue("Start"))
        .field(Field("trigger", "запуск", "string")
                   .config()
                   .panel()
                   .options({"manual", "schedule", "webhook"})
                   .defaultValue("manual"))
        .field(Field("every", "каждые, с", "int").config().panel().defaultValue(300))
        .field(Field("hook", "токен hook", "string").config().panel())
        .build();
}

bj::object branchType() {
    return SeedType("flow-branch", "Branch", Look{"#261a30", "#ff4fd8", "#7b2d85", "#fff0fb", 8})
        .execPorts(portsWithOutputs(branchExecOutputs()))
        .field(Field("name", "string").defaultValue("Branch"))
        .field(Field("condition", "bool"))
        .field(Field("note", "string").defaultValue("true / false"))
        .build();
}

bj::object sequenceType() {
    // sequenceExecOutputs takes the step count as an object, under the same key as the card's own
    // `steps` field.
    const bj::object steps{{"steps", kSequenceSteps}};
    return SeedType("flow-sequence", "Sequence", Look{"#172335", "#7aa8ff", "#29446f", "#eef6ff", 8})
        .execPorts(portsWithOutputs(sequenceExecOutputs(steps)))
        .field(Field("name", "string").defaultValue("Sequence"))
        .field(Field("steps", "int").defaultValue(kSequenceSteps))
        .build();
}

bj::object whileType() {
    return SeedType("flow-while", "While", Look{"#2a1d24", "#ff7a9c", "#873048", "#fff0f3", 8})
        .execPorts(portsWithOutputs(whileExecOutputs()))
        .field(Field("name", "string").defaultValue("While"))
        .field(loopNameField("loop"))
        .field(Field("condition", "bool"))
        .field(Field("item", "object").acceptsAny())
        .field(Field("note", "string").defaultValue("body / completed"))
        .build();
}

// A wire dropped on the card goes to `source`, which starts as an empty list. `itemName` and
// `indexName` hold names, not values; the values are read through the Loop Item and Loop Index
// cards.
bj::object forEachType() {
    return SeedType("flow-foreach", "ForEach", Look{"#18272c", "#30e2c4", "#0d736c", "#e8fffb", 8})
        .defaultInput("source")
        .execPorts(portsWithOutputs(forEachExecOutputs()))
        .field(Field("name", "string").defaultValue("ForEach"))
        .field(loopNameField("loop"))
        .field(Field("itemName", "item", "string").config().defaultValue("item"))
        .field(Field("indexName", "index", "string").config().defaultValue("index"))
        .field(Field("source", "array").acceptsAny().emptyListDefault())
        .build();
}

// A pure value card without exec ports: it picks its loop by `loopName` rather than by its place
// in the chain.
bj::object loopItemType() {
    return SeedType("loop-item", "Loop Item", Look{"#132631", "#30e2c4", "#0d736c", "#e8fffb", 8})
        .valueSource()
        .outputField("value")
        .field(loopNameField("nearest"))
        .field(Field("value", "item", "object"))
        .build();
}

bj::object loopIndexType() {
    return SeedType("loop-index", "Loop Index", Look{"#172335", "#7aa8ff", "#29446f", "#eef6ff", 8})
        .valueSource()
        .outputField("value")
        .field(loopNameField("nearest"))
        .field(Field("value", "index", "int"))
        .build();
}

bj::object flowBreakType() {
    return loopExitType("flow-break", "Break", Look{"#2b1720", "#ff5d78", "#873048", "#fff0f3", 8});
}

bj::object flowContinueType() {
    return loopExitType("flow-continue", "Continue", Look{"#2a1d24", "#ffb454", "#7b4b1d", "#fff6e8", 8});
}

}  // namespace quorvel::types
