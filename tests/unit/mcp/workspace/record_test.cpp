// Records the edit tools create: ids from the clock, exact key orders and
// defaults, as the canvas and the loader read them.
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_mcp/mcp_error.hpp"
#include "quorvel_mcp/workspace/edge_record.hpp"
#include "quorvel_mcp/workspace/node_record.hpp"

#include <gtest/gtest.h>

#include <chrono>

using namespace quorvel::mcp;
namespace bj = boost::json;

namespace {

// Same unit and epoch as the stamp inside the ids, so the two compare directly.
std::uint64_t nowMicros() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count());
}

// Reads the digits from the most significant down: "1a" gives 1 * 36 + 10 = 46. Only 0-9 and
// lowercase a-z are meaningful; nothing checks for other characters or for a value beyond 64 bits.
std::uint64_t fromBase36(std::string_view digits) {
    std::uint64_t value = 0;
    for (const char digit : digits) value = value * 36 + static_cast<std::uint64_t>(digit <= '9' ? digit - '0' : digit - 'a' + 10);
    return value;
}

bj::object parse(std::string_view text) { return quorvel::json::parseJson(text).as_object(); }

// The record as compact JSON, with its clock-made id replaced by "ID".
std::string withoutId(bj::object record) {
    // Assigning to an existing key leaves it at its place in the order, so the comparison still
    // proves where "id" stands. A record made without an id would get the key at its end and fail
    // to match.
    record["id"] = "ID";
    return quorvel::json::toJson(record);
}

}  // namespace

// The clock is read before and after both records are made, so each stamp must fall between the
// two readings. This holds as long as the system clock is not set back in between.
TEST(RecordId, NodesAndEdgesAreStampedWithTheClockInMicroseconds) {
    const std::uint64_t before = nowMicros();
    const bj::object node = newNodeRecord(parse(R"({"shape": "rect"})"));
    const bj::object edge = newEdgeRecord(parse(R"({"start": "g::a", "end": "g::b"})"));
    const std::uint64_t after = nowMicros();
    for (const auto& [record, prefix] : {std::pair{&node, "mcp-"}, std::pair{&edge, "mcp-e"}}) {
        const std::string id(record->at("id").as_string());
        ASSERT_TRUE(id.starts_with(prefix)) << id;
        // The whole prefix has to come off first: the "e" of an edge's "mcp-e" is itself a base-36
        // digit and would be read as a leading 14.
        const std::uint64_t stamp = fromBase36(std::string_view(id).substr(std::string_view(prefix).size()));
        EXPECT_GE(stamp, before) << id;
        EXPECT_LE(stamp, after) << id;
    }
}

TEST(NewNodeRecord, CardsAndShapesHaveTheirKeysInOrder) {
    struct Case {
        const char* arguments;
        const char* record;
    };
    // The expected records are compared as text, so key order and number spelling count: 40.0 must
    // not turn into 40. Cards default to 240 by 120 and shapes to 160 by 80. A card's name is
    // stored twice, on the record and first in its values, and a shape takes neither values nor a
    // null name or text. In the last row "5" is a string, so x falls back to 0, and an array given
    // as values becomes an empty object.
    const std::vector<Case> cases{
        {R"({"typeId": "note", "name": "Plan"})",
         R"({"namespace":"global","id":"ID","name":"Plan","x":0,"y":0,"width":240,"height":120,"zIndex":0,"visible":true,"type":"typed","typeId":"note","values":{"name":"Plan"},"children":[]})"},
        {R"({"shape": "rect", "text": "hi"})",
         R"({"namespace":"global","id":"ID","x":0,"y":0,"width":160,"height":80,"zIndex":0,"visible":true,"type":"rect","text":"hi","children":[]})"},
        // typeId wins over shape; values keep their order after the name.
        {R"({"typeId": "task", "shape": "oval", "name": 7, "values": {"done": false, "due": "mon"}, "text": "t"})",
         R"({"namespace":"global","id":"ID","name":"7","x":0,"y":0,"width":240,"height":120,"zIndex":0,"visible":true,"type":"typed","typeId":"task","values":{"name":"7","done":false,"due":"mon"},"children":[]})"},
        // Values naming themselves keep that name; the record still takes the argument.
        {R"({"typeId": "note", "name": "Plan", "values": {"a": 1, "name": "Own"}})",
         R"({"namespace":"global","id":"ID","name":"Plan","x":0,"y":0,"width":240,"height":120,"zIndex":0,"visible":true,"type":"typed","typeId":"note","values":{"a":1,"name":"Own"},"children":[]})"},
        // Numbers are kept as written; anything else is no number.
        {R"({"shape": "oval", "x": 12.5, "y": -3, "width": 40.0, "height": "90", "name": null, "text": null, "values": {"a": 1}})",
         R"({"namespace":"global","id":"ID","x":12.5,"y":-3,"width":40.0,"height":80,"zIndex":0,"visible":true,"type":"oval","children":[]})"},
        {R"({"typeId": "note", "x": "5", "values": [1, 2]})",
         R"({"namespace":"global","id":"ID","x":0,"y":0,"width":240,"height":120,"zIndex":0,"visible":true,"type":"typed","typeId":"note","values":{},"children":[]})"},
    };
    for (const auto& c : cases) EXPECT_EQ(withoutId(newNodeRecord(parse(c.arguments))), c.record) << c.arguments;
}

TEST(NewNodeRecord, NeedsATypeIdOrAShape) {
    // Empty strings and nulls count the same as missing keys, and a name alone does not say what
    // to create.
    for (const char* arguments : {R"({})", R"({"typeId": "", "shape": ""})", R"({"typeId": null, "shape": null, "name": "x"})"}) {
        try {
            newNodeRecord(parse(arguments));
            // Reached only when nothing was thrown. It records the failure without leaving the
            // loop, so the remaining arguments are still tried.
            ADD_FAILURE() << arguments;
        } catch (const McpError& error) {
            EXPECT_STREQ(error.what(), "нужен typeId или shape");
        }
    }
}

TEST(NewEdgeRecord, HasItsKeysInOrderAndTheStartsNamespace) {
    struct Case {
        const char* arguments;
        const char* record;
    };
    // The namespace is what precedes the first "::" of the start, so "flows::s::x" gives "flows"
    // even though the end lies in "global". The optional texts come out as endField, startField,
    // label, whatever their order in the arguments. A null role falls back to "data", as a missing
    // one does.
    const std::vector<Case> cases{
        {R"({"start": "global::a", "end": "global::b"})",
         R"({"namespace":"global","id":"ID","x":0,"y":0,"width":0,"height":0,"zIndex":0,"visible":true,"type":"edge","start":"global::a","end":"global::b","kind":"bezier","role":"data","arrow":true})"},
        {R"({"start": "flows::s::x", "end": "global::b", "role": "exec", "label": "go", "startField": "out", "endField": "in"})",
         R"({"namespace":"flows","id":"ID","x":0,"y":0,"width":0,"height":0,"zIndex":0,"visible":true,"type":"edge","start":"flows::s::x","end":"global::b","kind":"bezier","role":"exec","arrow":true,"endField":"in","startField":"out","label":"go"})"},
        // A start without "::" is its own namespace; null optional texts are left out.
        {R"({"start": "solo", "end": "global::b", "role": null, "label": null})",
         R"({"namespace":"solo","id":"ID","x":0,"y":0,"width":0,"height":0,"zIndex":0,"visible":true,"type":"edge","start":"solo","end":"global::b","kind":"bezier","role":"data","arrow":true})"},
    };
    for (const auto& c : cases) EXPECT_EQ(withoutId(newEdgeRecord(parse(c.arguments))), c.record) << c.arguments;
}
