/*
 * Checks that the sample bundle holds together: collect walks the tree and gathers node keys and
 * type ids, and the test then looks up both ends of the edges among those keys, so the walk has to
 * come first.
 */
#include "canvas_dev/sample_workspace.hpp"

#include "quorvel_core/bundle/bundle_tree.hpp"
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/text_form.hpp"

#include <gtest/gtest.h>

#include <set>

namespace quorvel::canvas_dev {
namespace {

namespace bj = boost::json;

// at() throws when a key is missing, so leaves need a children array too, even an empty one. Keys
// go into one set for the whole tree, which makes a repeat at another depth fail as well.
void collect(const bj::array& list, std::set<std::string>& keys, std::set<std::string>& typeIds) {
    for (const auto& entry : list) {
        const auto& record = entry.as_object();
        EXPECT_TRUE(record.at("namespace").is_string() && record.at("id").is_string()) << json::textForm(entry);
        EXPECT_TRUE(keys.insert(bundle::nodeKey(record)).second) << "twice: " << bundle::nodeKey(record);
        if (record.contains("typeId")) typeIds.insert(std::string(record.at("typeId").as_string()));
        collect(record.at("children").as_array(), keys, typeIds);
    }
}

// The demo is what users see first: it must load, and every edge must land.
TEST(SampleWorkspace, IsAWholeBundleWhoseEdgesAllLand) {
    const bj::value bundle = json::parseJson(sampleWorkspaceJson());
    EXPECT_EQ(bundle.at("version"), 1);
    EXPECT_TRUE(bundle.at("types").is_array());
    EXPECT_TRUE(bundle.at("layers").is_array());

    std::set<std::string> keys;
    std::set<std::string> typeIds;
    collect(bundle.at("tree").as_array(), keys, typeIds);
    for (const auto& edge : bundle.at("edges").as_array()) {
        EXPECT_TRUE(keys.contains(json::textFormOf(edge.as_object(), "start"))) << json::textForm(edge);
        EXPECT_TRUE(keys.contains(json::textFormOf(edge.as_object(), "end"))) << json::textForm(edge);
    }
    for (const char* typeId : {"table", "field", "contact", "task", "secret", "text", "exec-start"}) {
        EXPECT_TRUE(typeIds.contains(typeId)) << typeId;
    }
    EXPECT_GE(bundle.at("edges").as_array().size(), 3u);
}

}  // namespace
}  // namespace quorvel::canvas_dev
