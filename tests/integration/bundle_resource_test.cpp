// The bundle resource through the real binary: the text it serves for
// stored workspaces of every shape, made the fast way or through the tree.
#include "canvas_test.hpp"

#include "quorvel_core/json/json_write.hpp"

#include <fstream>

using quorvel::test_support::CanvasTest;
namespace bj = boost::json;

namespace {

class BundleResource : public CanvasTest {
protected:
    // Stores a workspace file byte for byte, the way another client may have left it.
    void storeText(const std::string& name, const std::string& text) {
        std::ofstream(folder.path() / "data" / (name + ".json"), std::ios::binary) << text;
    }

    // The resource text, or "error: <message>".
    std::string read(const std::string& name) {
        const bj::object answer = session().request("resources/read", bj::object{{"uri", "quorvel://" + name + "/bundle"}});
        if (const auto* error = answer.if_contains("error")) return "error: " + std::string(error->at("message").as_string());
        return std::string(answer.at("result").at("contents").at(0).at("text").as_string());
    }
};

TEST_F(BundleResource, ServesTheCompactBundleWithoutAssets) {
    struct Case {
        const char* stored;
        const char* served;
    };
    const Case cases[] = {
        // Spacing, reals in other spellings and escapes all come out in one form.
        {R"({ "version" : 1, "assetsB64": {"a": "AAAA"}, "tree": [ {"id": "n", "x": 1e2, "y": 0.10, "name": "Ж\u0436\"\/"} ], "edges": [] })",
         R"({"version":1,"tree":[{"id":"n","x":100.0,"y":0.1,"name":"Жж\"/"}],"edges":[]})"},
        // A repeated key is kept once, as the tree keeps it.
        {R"({"title": "a", "tree": [], "title": "b"})", R"({"title":"b","tree":[]})"},
        {R"({"tree": [{"id": "n", "id": "m"}]})", R"({"tree":[{"id":"m"}]})"},
        // What is not an object is refused with the answer.
        {R"([1, 2])", "error: воркспейс w: 200 [1, 2]"},
    };
    for (const Case& c : cases) {
        storeText("w", c.stored);
        EXPECT_EQ(read("w"), c.served) << c.stored;
    }
}

// A body of many read pieces is rewritten as it arrives: what first differs
// from the compact form (a blank, the assets, a repeated key, a break) comes
// well after the first piece, and the answer is what the whole text gives.
TEST_F(BundleResource, ServesALargeBundleAsTheWholeTextGivesIt) {
    std::string records;
    for (int i = 0; i < 3000; ++i) records += R"({"id":"c)" + std::to_string(i) + R"(","x":)" + std::to_string(i) + ".5},";
    records.pop_back();
    const std::string tree = R"({"tree":[)" + records + "]";
    struct Case {
        std::string stored;
        std::string served;
    };
    const Case cases[] = {
        {tree + R"(, "assetsB64" : {"a":"AAAA"},"title":"t"})", tree + R"(,"title":"t"})"},
        {tree + R"(,"title":"a","title":"b"})", tree + R"(,"title":"b"})"},
        {tree + R"(,"title":"a")", "error: воркспейс w: 200 " + tree.substr(0, 40)},
    };
    for (const Case& c : cases) {
        storeText("w", c.stored);
        const std::string served = read("w");
        if (c.served.starts_with("error: "))
            EXPECT_EQ(served.substr(0, c.served.size()), c.served);
        else
            EXPECT_EQ(served, c.served);
    }
}

}  // namespace
