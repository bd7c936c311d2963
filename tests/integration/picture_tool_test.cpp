// The picture tool through the real binary: the sample workspace whole and
// framed, a scene too large for legible text, and bad input that gets a
// clear error and leaves the canvas alone.
#include "canvas_test.hpp"
#include "files.hpp"
#include "png_check.hpp"

#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"

#include <gtest/gtest.h>

using namespace quorvel::test_support;
namespace bj = boost::json;

namespace {

// The directory is fixed at build time, so the sample is found whatever directory the tests run
// in. The counts expected of the demo picture (3 groups, 17 cards and shapes, 5 edges) belong to
// this sample and must change with it.
const std::string kDemo = std::string(QUORVEL_SOURCE_DIR) + "/canvas_dev/sample/demo.json";

// shown() returns an empty one when the reply is malformed, so the caller's checks fail on empty
// text instead of indexing blocks that are not there.
struct Shown {
    PngImage image;
    std::string text;
};

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// The scale the text block names, in pixels per world unit.
double scaleOf(const std::string& text) {
    const std::string label = "Масштаб: ";
    const std::size_t at = text.find(label);
    // Both offsets count bytes, so the Cyrillic label is skipped whole. A missing label gives 0,
    // which fails the comparisons with 0.75 instead of throwing.
    return at == std::string::npos ? 0 : std::stod(text.substr(at + label.size()));
}

// `rows` × `columns` groups side by side, each of `cards` cards in a column.
bj::object gridOfGroups(int rows, int columns, int cards) {
    bj::array tree;
    for (int group = 0; group < rows * columns; ++group) {
        bj::array children;
        // Card positions are relative to their group. With 20 cards the last starts at 40 + 19 *
        // 70 = 1370 and ends at 1420, inside the group's height of 1440.
        for (int card = 0; card < cards; ++card)
            children.push_back(bj::object{{"id", "c" + std::to_string(group) + "-" + std::to_string(card)},
                                          {"type", "rect"},
                                          {"text", "карточка " + std::to_string(card)},
                                          {"x", 20},
                                          {"y", 40 + card * 70},
                                          {"width", 160},
                                          {"height", 50}});
        // Groups fill row by row: with 40 columns and 20 cards, group 41 falls in column 1 of row
        // 1, at x 260 and y 1480. The records have no namespace, yet the picture tool knows them
        // as global::g7 and the like.
        tree.push_back(bj::object{{"id", "g" + std::to_string(group)},
                                  {"type", "group"},
                                  {"name", "группа " + std::to_string(group)},
                                  {"x", group % columns * 260},
                                  {"y", group / columns * (cards * 70 + 80)},
                                  {"width", 200},
                                  {"height", cards * 70 + 40},
                                  {"children", std::move(children)}});
    }
    return bj::object{{"tree", std::move(tree)}};
}

class PictureTool : public CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        server->putWorkspace("demo", quorvel::json::parseJson(fileText(kDemo)));
        // The revision matters: a session opened at 2024-11-05 answers get_picture as an unknown
        // tool.
        session().request("initialize", bj::object{{"protocolVersion", "2025-11-25"}});
    }

    bj::object picture(bj::object arguments) { return session().callTool("get_picture", std::move(arguments)); }

    // The image and the text of a successful picture, the image read back in full.
    Shown shown(bj::object arguments) {
        const bj::object result = picture(arguments);
        const std::string label = quorvel::json::toJson(arguments);
        EXPECT_FALSE(result.contains("isError")) << label << ": " << quorvel::json::toJson(result);
        EXPECT_FALSE(result.contains("structuredContent")) << label;
        const bj::array& content = result.at("content").as_array();
        EXPECT_EQ(content.size(), 2u) << label;
        // EXPECT_EQ does not stop the function and ASSERT_EQ cannot be used in one that returns a
        // value, so this return guards the indexing below.
        if (content.size() != 2) return {};
        EXPECT_EQ(content[0].at("type"), "image") << label;
        EXPECT_EQ(content[0].at("mimeType"), "image/png") << label;
        EXPECT_EQ(content[1].at("type"), "text") << label;
        const std::optional<PngImage> image = decodedPng(content[0].at("data").as_string());
        EXPECT_TRUE(image) << label << ": the image block is not a readable PNG";
        if (!image) return {};
        EXPECT_LE(std::max(image->width, image->height), 1568) << label;
        EXPECT_LT(image->bytes, 500'000u) << label;
        return {*image, std::string(content[1].at("text").as_string())};
    }
};

TEST_F(PictureTool, TheWholeSampleAndOneGroupFramedCloser) {
    const Shown whole = shown({{"ws", "demo"}});
    EXPECT_TRUE(whole.text.starts_with("Показано: воркспейс demo целиком.\nМир: x ")) << whole.text;
    EXPECT_TRUE(contains(whole.text, "В кадре: групп 3, карточек и фигур 17, рёбер 5.")) << whole.text;
    EXPECT_TRUE(contains(whole.text, " × ")) << whole.text;
    EXPECT_FALSE(contains(whole.text, "не читается")) << whole.text;

    const Shown group = shown({{"ws", "demo"}, {"key", "global::grp-db"}});
    EXPECT_TRUE(group.text.starts_with("Показано: узел global::grp-db и его окрестности.\n")) << group.text;
    // One group spans less of the world than the entire sample, so framing it must give more
    // pixels per unit.
    EXPECT_GT(scaleOf(group.text), scaleOf(whole.text)) << group.text;

    const Shown region = shown({{"ws", "demo"}, {"x", 0}, {"y", 0}, {"width", 300}, {"height", 200}});
    EXPECT_TRUE(region.text.starts_with("Показано: область воркспейса demo.\nМир: x 0, y 0, ширина 300, высота 200."))
        << region.text;
    // Cross-multiplying checks the 3:2 shape of the 300 by 200 region in whole numbers: an image
    // of 1200 by 800 would give 2400 on both sides.
    EXPECT_EQ(region.image.width * 2, region.image.height * 3) << region.text;
}

TEST_F(PictureTool, ASceneTooLargeToReadNamesTheGroupsToFrame) {
    // The grid is 39 * 260 + 200 = 10340 units wide, so 1568 pixels allow a scale of about 0.15 at
    // best, far below the 0.75 expected of legible pictures.
    server->putWorkspace("big", gridOfGroups(6, 40, 20));
    const Shown whole = shown({{"ws", "big"}});
    EXPECT_EQ(std::max(whole.image.width, whole.image.height), 1568) << whole.text;
    EXPECT_TRUE(contains(whole.text, "В кадре: групп 240, карточек и фигур 4800, рёбер 0.")) << whole.text;
    EXPECT_TRUE(contains(whole.text, "Текст на этом масштабе не читается. Крупнее: key одного из: global::g")) << whole.text;

    // Group 7 is 200 by 1440 units, which fits into 1568 pixels at a scale above 0.75 with some
    // room for its surroundings.
    const Shown one = shown({{"ws", "big"}, {"key", "global::g7"}});
    EXPECT_TRUE(one.text.starts_with("Показано: узел global::g7 и его окрестности.")) << one.text;
    EXPECT_GE(scaleOf(one.text), 0.75) << one.text;
    EXPECT_FALSE(contains(one.text, "не читается")) << one.text;
}

TEST_F(PictureTool, ANodeTooLongForLegibleTextIsShownFromItsTopWithTheRegionThatFollows) {
    // Sixty cards make a group 60 * 70 + 40 = 4240 units high. Fitting it into 1568 pixels would
    // need a scale near 0.37, so the picture has to start at the top and name the region that
    // continues it.
    server->putWorkspace("long", gridOfGroups(1, 3, 60));
    const Shown top = shown({{"ws", "long"}, {"key", "global::g1"}});
    EXPECT_TRUE(top.text.starts_with("Показано: начало узла global::g1 (левый верхний угол")) << top.text;
    EXPECT_TRUE(contains(top.text, "\nДальше вниз: область x ")) << top.text;
    EXPECT_GE(scaleOf(top.text), 0.75) << top.text;
    EXPECT_EQ(top.image.height, 1568) << top.text;
    EXPECT_FALSE(contains(top.text, "не читается")) << top.text;
}

TEST_F(PictureTool, BadInputIsAClearErrorAndTheCanvasIsOnlyRead) {
    server->putWorkspace("broken", quorvel::json::parseJson(R"({"tree": [{"id": "a", "type": "group", "children": 5}]})"));
    // Messages are compared as prefixes, which leaves the scene's bounds and the loader's reason
    // free to vary. The case with a key and a lone x shows that the clash is reported ahead of the
    // missing region numbers.
    const std::vector<std::pair<bj::object, std::string>> cases{
        {{{"ws", "missing"}}, "воркспейс missing: 404 {error: no workspace missing}"},
        {{{"ws", "demo"}, {"key", "global::nowhere"}}, "нет узла global::nowhere"},
        {{{"ws", "demo"}, {"x", 90000}, {"y", 0}, {"width", 10}, {"height", 10}},
         "картинка: область вне сцены (x 90000, y 0, ширина 10, высота 10); сцена: x "},
        {{{"ws", "demo"}, {"x", 0}, {"y", 0}, {"width", 0}, {"height", 10}},
         "картинка: область вне сцены (x 0, y 0, ширина 0, высота 10)"},
        {{{"ws", "demo"}, {"x", 0}, {"y", 0}, {"width", "10"}, {"height", 10}},
         "картинка: область — это четыре числа x, y, width, height"},
        {{{"ws", "demo"}, {"key", "global::grp-db"}, {"x", 0}},
         "картинка: либо key, либо область x, y, width, height — не вместе"},
        {{{"ws", "broken"}}, "картинка: сцена воркспейса broken не загружается: "},
    };
    // Emptying the log first means that the check after the loop judges the requests made by these
    // cases and not those of the set-up.
    server->clearRequests();
    for (const auto& [arguments, message] : cases) {
        const bj::object result = picture(arguments);
        EXPECT_TRUE(isError(result)) << quorvel::json::toJson(arguments);
        EXPECT_TRUE(resultText(result).starts_with(message)) << resultText(result);
    }
    for (const auto& request : server->requests()) EXPECT_EQ(request.method, "GET") << request.target;
}

}  // namespace
