// quorvel_render through the real binary: the geometry of the demo
// workspace, its pictures, the workspace fetched from the canvas API, and
// the one-line failures that write nothing.
#include "canvas_test.hpp"
#include "child_process.hpp"
#include "files.hpp"
#include "fixture.hpp"
#include "mcp_session.hpp"
#include "png_check.hpp"
#include "temp_folder.hpp"

#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

using namespace quorvel::test_support;
namespace bj = boost::json;
namespace fs = std::filesystem;

namespace {

const std::string kDemo = std::string(QUORVEL_SOURCE_DIR) + "/canvas_dev/sample/demo.json";

struct Rendered {
    std::optional<int> status;
    std::string out;
    std::string errors;
};

Rendered render(const std::vector<std::string>& args, std::string_view input = {},
           const std::map<std::string, std::string>& environment = {}) {
    ChildProcess child(binaryPath("quorvel_render"), args, minimalEnvironment(environment));
    child.write(input);
    child.closeStdin();
    Rendered run;
    while (auto line = child.readLine()) run.out += *line + "\n";
    run.status = child.wait();
    run.errors = child.errorText();
    return run;
}

// Every node record of the bundle's tree, children included.
std::size_t recordCount(const bj::array& records) {
    std::size_t count = records.size();
    for (const bj::value& record : records)
        if (const bj::value* children = record.as_object().if_contains("children")) count += recordCount(children->as_array());
    return count;
}

TEST(Render, GeometryOfTheDemoHasEveryRecordAndEveryEdgeBetweenKnownNodes) {
    const Rendered fromFile = render({"--format", "json", kDemo});
    ASSERT_EQ(fromFile.status, 0) << fromFile.errors;
    EXPECT_EQ(fromFile.errors, "");
    const Rendered fromInput = render({"--format", "json"}, fileText(kDemo));
    EXPECT_EQ(fromInput.out, fromFile.out);

    const bj::object demo = quorvel::json::parseJson(fileText(kDemo)).as_object();
    const bj::object geometry = quorvel::json::parseJson(fromFile.out).as_object();
    const bj::array& nodes = geometry.at("nodes").as_array();
    EXPECT_EQ(nodes.size(), recordCount(demo.at("tree").as_array()));
    std::set<std::string> keys;
    for (const bj::value& node : nodes) {
        keys.insert(std::string(node.at("key").as_string()));
        EXPECT_GT(node.at("width").to_number<double>(), 0) << node.at("key");
        EXPECT_GT(node.at("height").to_number<double>(), 0) << node.at("key");
    }
    EXPECT_EQ(keys.size(), nodes.size());
    const bj::array& edges = geometry.at("edges").as_array();
    EXPECT_EQ(edges.size(), demo.at("edges").as_array().size());
    for (const bj::value& edge : edges) {
        EXPECT_TRUE(keys.contains(std::string(edge.at("start").as_string())));
        EXPECT_TRUE(keys.contains(std::string(edge.at("end").as_string())));
        EXPECT_GE(edge.at("points").as_array().size(), 2u) << edge.at("key");
    }
}

TEST(Render, PicturesOfTheDemoAsSvgAndPng) {
    TempFolder folder;
    const fs::path svg = folder.path() / "demo.svg";
    const fs::path png = folder.path() / "demo.png";
    ASSERT_EQ(render({kDemo, "-o", svg.string()}).status, 0);
    ASSERT_EQ(render({"--format", "png", "-o", png.string(), kDemo}).status, 0);
    const std::string svgText = fileText(svg);
    EXPECT_TRUE(svgText.starts_with("<svg ")) << svgText.substr(0, 80);
    EXPECT_NE(svgText.find(">Анна Смирнова</text>"), std::string::npos);
    EXPECT_TRUE(fileText(png).starts_with("\x89PNG\r\n\x1a\n"));
    // Standard output carries the same picture when there is no -o.
    EXPECT_EQ(render({kDemo}).out, svgText);
}

class RenderFromCanvas : public CanvasTest {};

TEST_F(RenderFromCanvas, WorkspaceFetchedWithTheServersSettingsDrawsLikeItsFile) {
    server->putWorkspace("demo", quorvel::json::parseJson(fileText(kDemo)));
    const Rendered fetched = render({"--ws", "demo", "--format", "json"}, {}, {{"QUORVEL_URL", server->baseUrl()}});
    ASSERT_EQ(fetched.status, 0) << fetched.errors;
    EXPECT_EQ(fetched.out, render({"--format", "json", kDemo}).out);
    const Rendered byOption = render({"--url", server->baseUrl(), "--ws", "demo", "--format", "json"});
    EXPECT_EQ(byOption.out, fetched.out);

    const Rendered missing = render({"--ws", "nothing-here"}, {}, {{"QUORVEL_URL", server->baseUrl()}});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(missing.errors.starts_with("quorvel_render: workspace nothing-here: ")) << missing.errors;
}

TEST(Render, FailuresEndWithOneLineAndWriteNothing) {
    TempFolder folder;
    const fs::path notJson = folder.path() / "broken.json";
    std::ofstream(notJson) << "{\"tree\": [";
    const fs::path badTree = folder.path() / "bad-tree.json";
    std::ofstream(badTree) << R"({"tree": 5})";
    const fs::path deepCards = folder.path() / "deep.json";
    {
        std::string nested = R"({"id": "c0", "type": "typed", "typeId": "struct", "children": [)";
        std::string closing = "]}";
        for (int i = 1; i < 260; ++i) {
            nested += R"({"id": "c)" + std::to_string(i) + R"(", "type": "typed", "typeId": "struct", "fieldId": "children", "children": [)";
            closing += "]}";
        }
        std::ofstream(deepCards) << R"({"tree": [)" << nested << closing << "]}";
    }
    struct Case {
        std::vector<std::string> args;
        std::string_view input;
        std::string errorStart;
    };
    const std::vector<Case> cases{
        {{(folder.path() / "absent.json").string()}, "", "quorvel_render: " + (folder.path() / "absent.json").string() + ": "},
        {{notJson.string()}, "", "quorvel_render: " + notJson.string() + " is not JSON: "},
        {{}, "[1, 2]", "quorvel_render: standard input is not a bundle: "},
        {{badTree.string()}, "", "quorvel_render: the bundle does not load: "},
        {{"--format", "png", deepCards.string()}, "", "quorvel_render: the bundle does not load: "},
        {{"--format", "gif", kDemo}, "", "quorvel_render: unknown format \"gif\""},
        {{"--colour", kDemo}, "", "quorvel_render: unknown option --colour"},
        {{kDemo, "--ws", "demo"}, "", "quorvel_render: give either a bundle or --ws"},
        {{kDemo, "-o"}, "", "quorvel_render: -o needs a value"},
        {{"--key", "global::nowhere", kDemo}, "", "quorvel_render: no node global::nowhere"},
        {{"--region", "90000,0,10,10", kDemo}, "", "quorvel_render: the region 90000,0,10,10 is outside the scene "},
        {{"--region", "1,2,3", kDemo}, "", "quorvel_render: --region needs x,y,width,height: 1,2,3"},
        {{"--region", "1,2,3,4,", kDemo}, "", "quorvel_render: --region needs x,y,width,height: 1,2,3,4,"},
        {{"--region", "0,0,-1,5", kDemo}, "", "quorvel_render: --region needs a width and height above zero"},
        {{"--region", "0,0,nan,5", kDemo}, "", "quorvel_render: --region needs x,y,width,height"},
        {{"--key", "global::grp-db", "--region", "0,0,1,1", kDemo}, "", "quorvel_render: give either --key or --region"},
        {{"--format", "json", "--key", "global::grp-db", kDemo}, "", "quorvel_render: --key and --region frame a picture"},
    };
    for (const Case& c : cases) {
        const fs::path output = folder.path() / "out.svg";
        std::vector<std::string> args = c.args;
        if (args.empty() || args.back() != "-o") args.insert(args.begin(), {"-o", output.string()});
        const Rendered run = render(args, c.input);
        EXPECT_EQ(run.status, 2) << c.errorStart;
        EXPECT_TRUE(run.errors.starts_with(c.errorStart)) << run.errors;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(output)) << c.errorStart;
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 3)
            << "a temporary file was left behind";
    }
}

TEST(Render, OneNodeOrOneRegionFramed) {
    const std::string farApart = R"({"tree": [
      {"id": "left", "type": "group", "name": "Left", "x": 0, "y": 0, "width": 300, "height": 200},
      {"id": "right", "type": "group", "name": "Right", "x": 3000, "y": 0, "width": 300, "height": 200}]})";
    const std::string group = render({"--key", "global::left"}, farApart).out;
    EXPECT_NE(group.find(">Left</text>"), std::string::npos) << group;
    EXPECT_EQ(group.find(">Right</text>"), std::string::npos) << group;
    TempFolder folder;
    const fs::path png = folder.path() / "region.png";
    ASSERT_EQ(render({"--format", "png", "--region", "-100,20.5,200,100", "-o", png.string(), kDemo}).status, 0);
    const std::optional<PngImage> image = readPng(fileText(png));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 300);
    EXPECT_EQ(image->height, 150);
}

// Cards of sixty rows each: drawn in full, one SVG of the whole scene would
// hold over a million elements, more than librsvg reads.
TEST(Render, ASceneTooLargeToReadIsAnOverviewAndOneCardOfItIsLegible) {
    bj::array fields;
    for (int field = 0; field < 60; ++field) fields.push_back(bj::object{{"id", "f" + std::to_string(field)}});
    bj::array tree;
    constexpr int kCards = 8000;
    for (int card = 0; card < kCards; ++card)
        tree.push_back(bj::object{{"id", "c" + std::to_string(card)}, {"type", "typed"}, {"typeId", "wide"},
                                  {"name", "card " + std::to_string(card)}, {"x", card % 100 * 300},
                                  {"y", card / 100 * 1600}, {"width", 240}});
    bj::object bundle{{"types", bj::array{bj::object{{"id", "wide"}, {"name", "Wide"}, {"fields", fields}}}},
                      {"tree", tree}};
    TempFolder folder;
    const fs::path input = folder.path() / "large.json";
    std::ofstream(input) << quorvel::json::toJson(bundle);
    const fs::path png = folder.path() / "large.png";
    const Rendered whole = render({"--format", "png", "-o", png.string(), input.string()});
    ASSERT_EQ(whole.status, 0) << whole.errors;
    EXPECT_TRUE(whole.errors.starts_with("quorvel_render: too large for legible text at ")) << whole.errors;
    EXPECT_NE(whole.errors.find("--key KEY or --region X,Y,W,H"), std::string::npos) << whole.errors;
    const std::optional<PngImage> overview = readPng(fileText(png));
    ASSERT_TRUE(overview);
    EXPECT_LE(static_cast<double>(overview->width) * overview->height, 32e6);

    const Rendered one = render({"--format", "png", "--key", "global::c4321", "-o", png.string(), input.string()});
    ASSERT_EQ(one.status, 0) << one.errors;
    EXPECT_EQ(one.errors, "");
    const std::string svg = render({"--key", "global::c4321", input.string()}).out;
    EXPECT_NE(svg.find(">card 4321</text>"), std::string::npos);
    EXPECT_NE(svg.find(">f59</text>"), std::string::npos) << "every row of the framed card is drawn";
}

TEST(Render, AFailedRenderKeepsTheEarlierPicture) {
    TempFolder folder;
    const fs::path output = folder.path() / "picture.svg";
    std::ofstream(output) << "earlier";
    const Rendered run = render({"-o", output.string()}, "not json");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(fileText(output), "earlier");
    ASSERT_EQ(render({"-o", output.string(), kDemo}).status, 0);
    EXPECT_TRUE(fileText(output).starts_with("<svg "));
}

TEST(Render, HelpListsBothForms) {
    const Rendered run = render({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.starts_with("Usage: quorvel_render [--format svg|json|png] [--key KEY | --region X,Y,W,H] [-o FILE] [BUNDLE]\n")) << run.out;
    EXPECT_NE(run.out.find("--ws NAME"), std::string::npos);
}

}  // namespace
