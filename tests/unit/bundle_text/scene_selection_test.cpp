// Which nodes and edges a scene text shows: type and query filters, limits.
#include "quorvel_core/bundle_text/scene_selection.hpp"
#include "quorvel_core/json/json_read.hpp"

#include <gtest/gtest.h>
#include <unicode/locid.h>

using namespace quorvel::bundle_text;
namespace bj = boost::json;

namespace {

// A card, a group holding a shape and a card, a record without type or type
// id, and two edges with a non-object between them.
bj::object sampleBundle() {
    return quorvel::json::parseJson(R"({
      "tree": [
        {"namespace":"g","id":"c1","type":"typed","typeId":"note","name":"План Б","x":1,"y":2},
        {"namespace":"g","id":"grp","type":"group","x":100,"y":100,"children":[
          {"namespace":"g","id":"s1","type":"rect","text":"ÜBER Straße"},
          {"namespace":"g","id":"c2","type":"typed","typeId":"note","typeIdNote":"","values":{"v":"ΣΟΦΊΑ"}}
        ]},
        {"namespace":"g","id":"bare","typeId":null}
      ],
      "edges": [{"id":"e1","start":"g::c1","end":"g::c2"}, "skip", {"id":"e2","start":"g::c2","end":"g::s1"}]
    })").as_object();
}

std::string textOf(const SceneSelection& selection) { return selectedSceneText(sampleBundle(), selection); }

const std::string kC1 = "g::c1 | note «План Б» | 1,2 null×null";
const std::string kGrp = "g::grp | group | 100,100 null×null";
const std::string kS1 = "g::s1 | rect | 100,100 null×null ⊂ g::grp | text=ÜBER Straße";
const std::string kC2 = "g::c2 | note | 100,100 null×null ⊂ g::grp | v=ΣΟΦΊΑ";
const std::string kBare = "g::bare | null | 0,0 null×null";
const std::string kE1 = "edge e1: g::c1 → g::c2";
const std::string kE2 = "edge e2: g::c2 → g::s1";

}  // namespace

TEST(SelectedSceneText, FiltersNodesAndShowsEdgesOnlyUnfiltered) {
    struct Case {
        SceneSelection selection;
        std::string text;
    };
    const std::vector<Case> cases{
        {{}, "узлов: 5, рёбер: 2\n" + kC1 + "\n" + kGrp + "\n" + kS1 + "\n" + kC2 + "\n" + kBare + "\n" + kE1 + "\n" + kE2},
        // Cards by type id, other nodes by kind; a null type id falls back to the kind.
        {{.typeId = "note"}, "узлов: 2\n" + kC1 + "\n" + kC2},
        {{.typeId = "rect"}, "узлов: 1\n" + kS1},
        {{.typeId = "null"}, "узлов: 1\n" + kBare},
        {{.typeId = "nothing"}, "узлов: 0"},
        // The query is lower-cased and matched against the lower-cased line, Unicode included.
        {{.query = "ПЛАН б"}, "узлов: 1\n" + kC1},
        {{.query = "über straße"}, "узлов: 1\n" + kS1},
        {{.query = "σοφία"}, "узлов: 1\n" + kC2},
        // It sees the whole line: keys, coordinates, parent keys.
        {{.query = "⊂ G::GRP"}, "узлов: 2\n" + kS1 + "\n" + kC2},
        {{.query = "100,100"}, "узлов: 3\n" + kGrp + "\n" + kS1 + "\n" + kC2},
        // Both filters at once; a group that does not match still has its children examined.
        {{.typeId = "note", .query = "⊂"}, "узлов: 1\n" + kC2},
    };
    for (const auto& c : cases) EXPECT_EQ(textOf(c.selection), c.text) << c.selection.typeId << "/" << c.selection.query;
}

TEST(SelectedSceneText, LimitCountsEachSortAndAlwaysShowsOneLine) {
    struct Case {
        double limit;
        std::string text;
    };
    const std::vector<Case> cases{
        {2, "узлов: 2, рёбер: 2\n" + kC1 + "\n" + kGrp + "\n" + kE1 + "\n" + kE2},
        {1, "узлов: 1, рёбер: 1\n" + kC1 + "\n" + kE1},
        {0, "узлов: 1, рёбер: 1\n" + kC1 + "\n" + kE1},
        {-5, "узлов: 1, рёбер: 1\n" + kC1 + "\n" + kE1},
        {1e300, "узлов: 5, рёбер: 2\n" + kC1 + "\n" + kGrp + "\n" + kS1 + "\n" + kC2 + "\n" + kBare + "\n" + kE1 + "\n" + kE2},
    };
    for (const auto& c : cases) EXPECT_EQ(textOf({.limit = c.limit}), c.text) << c.limit;
    // The limit counts shown lines, after filtering.
    EXPECT_EQ(textOf({.query = "g::", .limit = 2}), "узлов: 2\n" + kC1 + "\n" + kGrp);
}

TEST(SelectedSceneText, MissingOrMalformedTreeAndEdgesAreEmpty) {
    for (const char* text : {R"({})", R"({"tree":null,"edges":null})", R"({"tree":{"a":1},"edges":"e"})",
                             R"({"tree":[1,"x",null],"edges":[1,[]]})"})
        EXPECT_EQ(selectedSceneText(quorvel::json::parseJson(text).as_object(), {}), "узлов: 0") << text;
}

TEST(SelectedSceneText, QueryCaseDoesNotDependOnTheDefaultLocale) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale saved = icu::Locale::getDefault();
    icu::Locale::setDefault(icu::Locale("tr"), status);  // Turkish lower-cases "I" to a dotless "ı"
    ASSERT_TRUE(U_SUCCESS(status));
    const bj::object bundle = quorvel::json::parseJson(R"({"tree": [{"namespace":"g","id":"list"}]})").as_object();
    // The query's "I" must become the line's "i".
    EXPECT_EQ(selectedSceneText(bundle, {.query = "G::LIST"}), "узлов: 1\ng::list | null | 0,0 null×null");
    icu::Locale::setDefault(saved, status);
}
