/*
 * Checks which exec ports a node type offers, given its JSON document and the values of a node.
 * Ordinary types take their outputs from execPorts, while the flow types tested here have ports of
 * their own, and a sequence derives its number from the steps value. The helpers turn a port list
 * into one line of text so that a table of documents can be compared with expected strings.
 */
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_core/types/exec_ports.hpp"
#include "quorvel_core/types/type_doc_error.hpp"

#include <gtest/gtest.h>

namespace qj = quorvel::json;
namespace qt = quorvel::types;
namespace bj = boost::json;

namespace {

bj::object doc(std::string_view text) { return qj::parseJson(text).as_object(); }

// "id:name" per port, "id" alone for a port without a name.
std::string describe(const std::vector<qt::ExecPortDef>& ports) {
    // Calling name() here matters beyond the text: it is the call that fails on a name of the
    // wrong type.
    std::string text;
    for (const qt::ExecPortDef& port : ports) {
        if (!text.empty()) text += ' ';
        text += port.id();
        if (port.name()) text += ":" + *port.name();
    }
    return text;
}

std::string outputsOf(std::string_view typeDoc, std::string_view values = "{}") {
    // NodeType reads from the object it was given, so raw is a named local that lives until the
    // ports have been turned into text.
    bj::object raw = doc(typeDoc);
    return describe(qt::execOutputPorts(qt::NodeType(raw), doc(values)));
}

}  // namespace

TEST(ExecPorts, OutputsFollowTheTypeDocument) {
    struct Case {
        const char* typeDoc;
        const char* expected;
    };
    // Only the JSON value true or a list yields outputs. The string "true" or a single object
    // yields none and raises no error, unlike the malformed documents further down.
    const Case cases[] = {
        {R"({"id": "t"})", ""},
        {R"({"execPorts": {"input": true}})", ""},
        {R"({"execPorts": {"output": true}})", "exec:exec"},
        {R"({"execPorts": {"output": false}})", ""},
        {R"({"execPorts": {"output": "true"}})", ""},
        {R"({"execPorts": {"output": {"id": "a"}}})", ""},
        {R"({"execPorts": {"output": []}})", ""},
        {R"({"execPorts": {"output": [{"id": "a", "name": "A"}, {"id": "b"}]}})", "a:A b"},
        // Elements that are not objects or have no usable id are skipped.
        {R"({"execPorts": {"output": [1, null, {"name": "x"}, {"id": ""}, {"id": null}, {"id": "ok", "name": "OK"}]}})",
         "ok:OK"},
    };
    for (const Case& c : cases) EXPECT_EQ(outputsOf(c.typeDoc), c.expected) << c.typeDoc;
}

// Both the input flag and the listed port x are present in the documents, yet only the built-in
// outputs appear.
TEST(ExecPorts, FlowTypesIgnoreTheirDocuments) {
    const char* ports = R"("execPorts": {"input": true, "output": [{"id": "x", "name": "x"}]})";
    EXPECT_EQ(outputsOf(std::string(R"({"id": "flow-while", )") + ports + "}"), "body:body completed:completed");
    EXPECT_EQ(outputsOf(std::string(R"({"id": "flow-foreach", )") + ports + "}"), "loop:loop completed:completed");
    EXPECT_EQ(outputsOf(std::string(R"({"id": "flow-sequence", )") + ports + "}"), "then-1:then 1 then-2:then 2");
    // Even a malformed execPorts is not read for them.
    EXPECT_EQ(outputsOf(R"({"id": "flow-while", "execPorts": 5})"), "body:body completed:completed");
}

TEST(ExecPorts, SequenceOutputsFollowTheStepCount) {
    struct Case {
        const char* values;
        std::size_t count;
    };
    // The count is held between 1 and 8, so 0 gives 1 and 20 gives 8. Missing, null and
    // non-numeric values such as "abc" or {} fall back to 2. Other values are turned into a number
    // first: "3" gives 3, [5] gives 5, 3.9 loses its fraction, and an empty string ends at the
    // lower bound of 1.
    const Case cases[] = {
        {R"({})", 2},
        {R"({"steps": null})", 2},
        {R"({"steps": "3"})", 3},
        {R"({"steps": 0})", 1},
        {R"({"steps": -4})", 1},
        {R"({"steps": 20})", 8},
        {R"({"steps": "abc"})", 2},
        {R"({"steps": 3.9})", 3},
        {R"({"steps": [5]})", 5},
        {R"({"steps": true})", 1},
        {R"({"steps": ""})", 1},
        {R"({"steps": "Infinity"})", 8},
        {R"({"steps": "-Infinity"})", 1},
        {R"({"steps": 1e300})", 8},
        {R"({"steps": {}})", 2},
    };
    for (const Case& c : cases) {
        const std::vector<qt::ExecPortDef> ports = qt::sequenceExecOutputs(doc(c.values));
        // A wrong count ends the test here, before ports are compared by position.
        ASSERT_EQ(ports.size(), c.count) << c.values;
        for (std::size_t i = 0; i < ports.size(); ++i) {
            // Numbering starts at 1, and the id has a hyphen where the name has a space.
            EXPECT_EQ(ports[i].id(), "then-" + std::to_string(i + 1));
            EXPECT_EQ(ports[i].name(), "then " + std::to_string(i + 1));
        }
    }
}

TEST(ExecPorts, HasExecPort) {
    struct Case {
        const char* typeDoc;
        const char* values;
        bool in;
        bool out;
    };
    // The input needs the JSON value true, so "true" as a string does not count. A sequence with
    // steps 0 still has one output because of the lower bound, hence out is true.
    const Case cases[] = {
        {R"({"id": "t"})", "{}", false, false},
        {R"({"execPorts": {"input": true}})", "{}", true, false},
        {R"({"execPorts": {"input": "true", "output": true}})", "{}", false, true},
        {R"({"execPorts": {"output": [{"id": ""}]}})", "{}", false, false},
        {R"({"id": "flow-sequence"})", R"({"steps": 0})", false, true},
        {R"({"id": "flow-while", "execPorts": {"input": true}})", "{}", true, true},
    };
    for (const Case& c : cases) {
        bj::object raw = doc(c.typeDoc);
        const qt::NodeType type(raw);
        EXPECT_EQ(qt::hasExecPort(&type, "in", doc(c.values)), c.in) << c.typeDoc;
        EXPECT_EQ(qt::hasExecPort(&type, "exec", doc(c.values)), c.out) << c.typeDoc;
        // None of these types has a port "then-5", yet the answer equals the one for "exec": for
        // an id other than "in" the check is whether the type has outputs, not whether that id is
        // among them.
        EXPECT_EQ(qt::hasExecPort(&type, "then-5", doc(c.values)), c.out) << c.typeDoc;
    }
    // A missing type has neither an input nor outputs, and the null pointer is accepted.
    EXPECT_FALSE(qt::hasExecPort(nullptr, "in", {}));
    EXPECT_FALSE(qt::hasExecPort(nullptr, "exec", {}));
}

TEST(ExecPorts, MalformedPortsFailWithATypeError) {
    // A port id that is null or empty is merely skipped, but a number or a list as id is an error.
    // The type's own id is checked too, since it decides whether the built-in flow ports apply.
    for (const char* typeDoc : {R"({"execPorts": [true]})", R"({"execPorts": {"output": [{"id": 1}]}})",
                                R"({"execPorts": {"output": [{"id": ["a"]}]}})", R"({"id": 1})"}) {
        bj::object raw = doc(typeDoc);
        const qt::NodeType type(raw);
        EXPECT_THROW(qt::execOutputPorts(type, {}), qt::TypeDocError) << typeDoc;
    }
    // A port's name of the wrong type fails when it is read.
    bj::object raw = doc(R"({"execPorts": {"output": [{"id": "a", "name": 2}]}})");
    // Listing the ports succeeds because the name is not looked at until name() is called, so raw
    // has to live that long.
    const std::vector<qt::ExecPortDef> ports = qt::execOutputPorts(qt::NodeType(raw), {});
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_THROW(ports[0].name(), qt::TypeDocError);
}

TEST(ExecPorts, PortsCompareById) {
    bj::object a = doc(R"({"id": "x", "name": "one"})");
    bj::object b = doc(R"({"id": "x", "name": "two"})");
    bj::object c = doc(R"({"id": "y", "name": "one"})");
    EXPECT_EQ(qt::ExecPortDef(a), qt::ExecPortDef(b));
    EXPECT_NE(qt::ExecPortDef(a), qt::ExecPortDef(c));
}

TEST(ExecPortMaps, WritesIdAndNameOfEachPort) {
    EXPECT_TRUE(qt::detail::execPortMaps({}).empty());
    EXPECT_EQ(qj::toJson(qt::detail::execPortMaps(qt::branchExecOutputs())),
              R"([{"id":"true","name":"true"},{"id":"false","name":"false"}])");
    // The output has id before name whatever the order in the document, drops other keys, and
    // writes a null name instead of leaving it out.
    bj::object unnamed = doc(R"({"name": null, "id": "p", "extra": 1})");
    EXPECT_EQ(qj::toJson(qt::detail::execPortMaps({qt::ExecPortDef(unnamed)})), R"([{"id":"p","name":null}])");
}
