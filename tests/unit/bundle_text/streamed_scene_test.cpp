// The scene text read straight from a bundle's JSON text is, byte for byte,
// the one made from the bundle's tree; texts that only the tree reads right
// are handed back.
#include "quorvel_core/bundle_text/streamed_scene.hpp"
#include "quorvel_core/json/json_read.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace quorvel::bundle_text;

namespace {

// Writes bundles as text member by member, so that member order, repeated
// keys and every kind of value the scene lines read can be chosen.
class BundleWriter {
public:
    // The seed fixes the sequence of draws, so a seed printed by a failing comparison rebuilds the
    // same bundle with the same toolchain; the standard distributions may give other values in
    // another library.
    explicit BundleWriter(unsigned seed) : random_(seed) {}

    // Both lists are written before their order is chosen, and the edges are always generated
    // first. Edge ids therefore take the first numbers of nextId_, and node ids carry on from
    // there, sometimes repeating an earlier one.
    std::string bundle() {
        std::string edges = "\"edges\":" + edgeList();
        std::string tree = "\"tree\":" + nodeList(0);
        std::string out = "{\"version\":1,\"assetsB64\":{\"a\":\"QUJD\"},\"types\":[{\"id\":\"note\"}],";
        // Edges sometimes come first: their lines still follow the nodes'.
        out += chance(4) ? edges + "," + tree : tree + "," + edges;
        return out + ",\"layers\":[]}";
    }

private:
    std::mt19937 random_;
    int nextId_ = 0;

    // True once in oneIn calls on average; chance(1) would always be true.
    bool chance(int oneIn) { return std::uniform_int_distribution<int>(1, oneIn)(random_) == 1; }
    // Gives 0 to n - 1, so n must be at least 1. That is why id() passes at least 1 while no
    // number has been handed out yet.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    // The result points into options, which at the call sites is a temporary list that dies with
    // the full expression. Callers must copy the text at once, as they do by returning it or
    // storing it by value. An empty list is not allowed, since below(0) has no valid range.
    template <typename T>
    const T& pick(const std::vector<T>& options) { return options[static_cast<std::size_t>(below(static_cast<int>(options.size())))]; }

    // Keys repeat now and then (a parent's origin is the first record's with its key).
    std::string id() { return chance(8) ? "\"n" + std::to_string(below(std::max(nextId_, 1))) + "\"" : "\"n" + std::to_string(nextId_++) + "\""; }

    // The numbers stay text, so spellings such as 1e2 and 7.25e-1 reach both readers unchanged.
    // 18446744073709551615 is the largest unsigned 64-bit integer, 123456789012345678901 fits no
    // 64-bit integer, and 1E400 is beyond the range of a double.
    std::string number() {
        return pick<std::string>({"0", "-3", "12.5", "1e2", "-0.04", "7.25e-1", "123456789012345678901", "18446744073709551615",
                                  "0.1", "2.05", "-1.95", "1E400", "40.5"});
    }

    // The x text has 61 characters and is one over the length at which a line cuts a value, while
    // the y text has exactly 60 and stays whole. Others carry an escaped line feed, quotes, a
    // backslash and a surrogate pair, which must be decoded before they are shown.
    std::string scalar() {
        return pick<std::string>({"null", "true", "false", number(), "\"\"", "\"plain\"", "\"line one\\nline two\"",
                                  "\"Ёжик в тумане — ПЛАН Б\"", "\"" + std::string(61, 'x') + "\"",
                                  "\"" + std::string(60, 'y') + "\"", "\"quote \\\" and \\\\ \\u00e9 \\ud83d\\ude00\""});
    }

    // Depth stops the recursion: value(0) wraps a scalar in at most two lists or objects, because
    // value(2) can only return a scalar.
    std::string value(int depth) {
        if (depth < 2 && chance(6)) return "[" + scalar() + "," + value(depth + 1) + "]";
        if (depth < 2 && chance(6)) return "{\"k\":" + value(depth + 1) + "}";
        return scalar();
    }

    std::string values() {
        std::string out = "{";
        // Up to nine members share seven possible names, v0 to v5 and cipher, so eight or nine
        // members always contain a repeated key.
        const int count = below(10);
        for (int i = 0; i < count; ++i) {
            if (i > 0) out += ',';
            out += (chance(5) ? "\"cipher\"" : "\"v" + std::to_string(below(6)) + "\"") + ":" + value(0);
        }
        return out + "}";
    }

    // The members a line reads, in a shuffled order, sometimes absent or repeated.
    std::vector<std::string> members() {
        std::vector<std::string> out;
        // The text is already drawn when add is called, so a member left out one time in six still
        // uses up random draws. The id below bypasses add and is always present.
        auto add = [&](const std::string& name, const std::string& text) {
            if (!chance(6)) out.push_back("\"" + name + "\":" + text);
        };
        add("namespace", pick<std::string>({"\"global\"", "\"g\"", "null", "7"}));
        out.push_back("\"id\":" + id());
        const std::string type = pick<std::string>({"\"typed\"", "\"group\"", "\"rect\"", "\"secret\"", "null"});
        add("type", type);
        // Drawn independently of type, so a type id also turns up on groups and shapes, where it
        // must not be taken for the kind.
        add("typeId", pick<std::string>({"\"note\"", "\"secret\"", "\"card\"", "null", "3"}));
        add("name", scalar());
        add("x", chance(5) ? scalar() : number());
        add("y", number());
        add("width", number());
        add("height", chance(4) ? "\"tall\"" : number());
        add("values", chance(6) ? scalar() : values());
        if (chance(3)) add("text", value(0));
        add("style", value(0));
        std::shuffle(out.begin(), out.end(), random_);
        // Added after the shuffle, so it follows any x already there. If add dropped the first x,
        // this is the only one.
        if (chance(10)) out.push_back("\"x\":" + number());  // a repeated member: the tree keeps one
        return out;
    }

    // Children go last because the streamed reader hands back a text in which a record has members
    // after them. Records at depth 3 get no child list, which limits the tree to four levels.
    std::string record(int depth) {
        std::string out = "{";
        for (const std::string& member : members()) out += member + ",";
        if (depth < 3 && chance(2)) {
            out += "\"children\":" + nodeList(depth + 1);
            if (chance(40)) out += ",\"style\":1";  // only the tree reads this record right
        } else if (chance(8)) {
            // Children that are not a list: the record inside the object must not become a line.
            out += "\"children\":" + pick<std::string>({"{\"id\":\"hidden\"}", "null", "\"none\""});
        } else {
            // Drops the comma after the last member. The id is always written, so this can never
            // remove the opening brace.
            out.pop_back();
        }
        return out + "}";
    }

    std::string nodeList(int depth) {
        std::string out = "[";
        // At least one entry, up to eight at the top and five below, so an empty list never comes
        // from here.
        const int count = 1 + below(depth == 0 ? 8 : 5);
        for (int i = 0; i < count; ++i) {
            if (i > 0) out += ',';
            out += chance(12) ? value(0) : record(depth);  // entries that are not records are skipped
        }
        return out + "]";
    }

    std::string edgeList() {
        std::string out = "[";
        const int count = below(12);
        for (int i = 0; i < count; ++i) {
            if (i > 0) out += ',';
            if (chance(10)) {
                out += scalar();
                continue;
            }
            // The end may be any scalar, a number, null or a text with a line feed included,
            // because edge lines must show these as the tree's reader does.
            out += "{\"id\":" + id() + ",\"start\":\"global::n1\",\"end\":" + scalar();
            if (!chance(3)) out += ",\"role\":" + pick<std::string>({"\"data\"", "null", "2"});
            if (chance(2)) out += ",\"endField\":" + scalar();
            if (chance(2)) out += ",\"label\":" + scalar();
            out += "}";
        }
        return out + "]";
    }
};

std::string joined(const std::vector<std::string>& pieces) {
    std::string text;
    for (const std::string& piece : pieces) text += piece;
    return text;
}

// The default selection, then limits at and below zero, a small one and one far above any node
// count. The queries look for text the generator produces: ПЛАН stands in one of its strings, ::n1
// is part of a key, and = joins a value's name to its text.
const std::vector<SceneSelection> kSelections{
    {},
    {.limit = 0},
    {.limit = 3},
    {.limit = -2},
    {.limit = 1e12},
    {.typeId = "note"},
    {.typeId = "group", .limit = 2},
    {.query = "ПЛАН"},
    {.query = "::n1"},
    {.query = "=", .limit = 4},
};

}  // namespace

TEST(StreamedScenePieces, MatchTheTreesPiecesOnGeneratedBundles) {
    // Counts the comparisons really made. With 300 seeds and ten selections there are 3000 pairs,
    // and more than 1500 of them must be streamed.
    int streamed = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        const std::string text = BundleWriter(seed).bundle();
        const auto tree = quorvel::json::parseJson(text);
        for (const SceneSelection& selection : kSelections) {
            const auto pieces = streamedScenePieces(text, selection);
            if (!pieces) continue;  // a record with a member after its children
            ++streamed;
            // Compares the lists of pieces and not just the joined text, so both ways must also
            // split the scene at the same places.
            EXPECT_EQ(*pieces, selectedScenePieces(tree.as_object(), selection))
                << "seed " << seed << ", limit " << selection.limit << ", type " << selection.typeId << ", query "
                << selection.query << "\n" << text;
        }
    }
    // Most generated bundles must be read from their text, or the comparison shows nothing.
    EXPECT_GT(streamed, 300 * static_cast<int>(kSelections.size()) / 2);
}

TEST(StreamedScenePieces, ReadsTheCanvasLayout) {
    const std::string text = R"({"title":"t","edges":[{"id":"e1","start":"g::a","end":"g::b","role":"data"}],
      "tree":[{"namespace":"g","id":"s","type":"group","x":10,"y":20,"children":[
        {"namespace":"g","id":"a","type":"typed","typeId":"secret","x":1.25,"y":2,"width":240,"height":120,
         "values":{"cipher":"c","login":"me"},"children":[]}]}]})";
    const auto pieces = streamedScenePieces(text, {});
    ASSERT_TRUE(pieces);
    // The card's x is 10 + 1.25 = 11.25, shown as 11.3, and its y is 20 + 2 = 22. The edge line
    // comes last although edges lead the text.
    EXPECT_EQ(joined(*pieces),
              "узлов: 2, рёбер: 1\n"
              "g::s | group | 10,20 null×null\n"
              "g::a | secret | 11.3,22 240×120 ⊂ g::s | cipher=•••, login=me\n"
              "edge e1: g::a → g::b [data]");
}

TEST(StreamedScenePieces, HandsBackTextsOnlyTheTreeReads) {
    // These are texts that are not objects, broken or followed by more, then repeated lists,
    // members after children at the top and deeper down, and a byte that is not UTF-8. That last
    // one is no raw string, because \xFF has to become a real byte.
    const std::vector<std::string> texts{
        "",
        "[]",
        "42",
        R"({"tree":[)",
        R"({"tree":[]} {})",
        R"({"tree":[{"id":"a"}],"tree":[]})",
        R"({"edges":[],"tree":[],"edges":[]})",
        R"({"tree":[{"id":"a","children":[],"x":5}]})",
        R"({"tree":[{"id":"a","children":[],"children":[{"id":"b"}]}]})",
        R"({"tree":[{"id":"p","children":[{"id":"a","children":[],"style":{}}]}]})",
        "{\"tree\":[{\"id\":\"\xFF\"}]}",
    };
    for (const std::string& text : texts) EXPECT_FALSE(streamedScenePieces(text, {})) << text;
}
