// Edges whose ends name no node are dropped before a whole write.
#include "quorvel_core/bundle/dangling_edges.hpp"
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"

#include <gtest/gtest.h>

using quorvel::bundle::dropDanglingEdges;
namespace bj = boost::json;

namespace {

// Returns the remaining edges as JSON text, so their order and the order of their members count in
// the comparison.
std::string afterDrop(std::string_view text) {
    bj::object bundle = quorvel::json::parseJson(text).as_object();
    dropDanglingEdges(bundle);
    return quorvel::json::toJson(bundle.at("edges"));
}

}  // namespace

TEST(DropDanglingEdges, KeepsEdgesBetweenNodesAtAnyDepthAndEntriesThatAreNoEdges) {
    // Edges 2 and 3 each have one end that is gone, 4 points at a record inside a nested array,
    // which is no node, and 5 has no start. The string is kept because only objects are judged as
    // edges.
    EXPECT_EQ(afterDrop(R"({
      "tree": [
        {"namespace": "g", "id": "a", "children": [{"namespace": "g", "id": "deep"}, "junk"]},
        {"namespace": "g", "id": "b"},
        [{"namespace": "g", "id": "hidden"}]
      ],
      "edges": [
        {"id": "1", "start": "g::a", "end": "g::deep"},
        {"id": "2", "start": "g::gone", "end": "g::b"},
        {"id": "3", "start": "g::b", "end": "g::gone"},
        {"id": "4", "start": "g::b", "end": "g::hidden"},
        {"id": "5", "end": "g::b"},
        "not an edge",
        {"id": "6", "start": "g::deep", "end": "g::b"}
      ]})"),
              R"([{"id":"1","start":"g::a","end":"g::deep"},"not an edge",{"id":"6","start":"g::deep","end":"g::b"}])");
}

// With no node keys to match, even an edge from a key to itself goes, and a tree that is an object
// counts as no tree.
TEST(DropDanglingEdges, WithoutATreeEveryEdgeDangles) {
    EXPECT_EQ(afterDrop(R"({"edges": [{"start": "g::a", "end": "g::a"}]})"), "[]");
    EXPECT_EQ(afterDrop(R"({"tree": {}, "edges": [{"start": "g::a", "end": "g::a"}]})"), "[]");
}

TEST(DropDanglingEdges, LeavesEdgesThatAreNoListAlone) {
    for (const char* edges : {R"("x")", "null", "{}"}) {
        // The expected text is the input itself, quotes of the string included.
        EXPECT_EQ(afterDrop(std::string(R"({"tree": [], "edges": )") + edges + "}"), edges);
    }
}
