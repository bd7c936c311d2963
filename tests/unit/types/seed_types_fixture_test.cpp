// Compares the seed catalog with an independent transcription kept as data
// in tests/fixtures/seed_types.json, document by document in canonical form.

#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_core/types/catalog/seed_types.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace qj = quorvel::json;
namespace qt = quorvel::types;
namespace bj = boost::json;

namespace {

// Throws when the file cannot be opened or its root is not an array, so a missing fixture fails
// the test instead of passing for an empty catalog.
bj::array readFixture() {
    const std::string path = std::string(QUORVEL_SOURCE_DIR) + "/tests/fixtures/seed_types.json";
    std::ifstream file(path);
    if (!file) throw std::runtime_error("cannot read " + path);
    std::stringstream text;
    text << file.rdbuf();
    return qj::parseJson(text.str()).as_array();
}

std::string idOf(const bj::value& type) {
    const bj::value* id = type.is_object() ? type.as_object().if_contains("id") : nullptr;
    return id ? qj::toJson(*id) : "(no id)";
}

}  // namespace

TEST(SeedTypesFixture, EveryDocumentMatchesTheTranscription) {
    const bj::array fixture = readFixture();
    const bj::array built = qt::seedTypes();
    // The loop indexes both arrays with one counter, so a difference in length has to end the test
    // here.
    ASSERT_EQ(built.size(), fixture.size());

    std::vector<std::string> mismatches;
    for (std::size_t i = 0; i < built.size(); ++i) {
        // Comparing text rather than values makes key order count, which equality of Boost.JSON
        // objects ignores.
        if (qj::toJson(built[i]) == qj::toJson(fixture[i])) continue;
        // Only the first mismatch prints both documents in full; later ones add just a line to the
        // list.
        if (mismatches.empty()) {
            ADD_FAILURE() << "first mismatch at entry " << i << "\n--- built:\n"
                          << qj::toPrettyJson(built[i]) << "\n--- fixture:\n"
                          << qj::toPrettyJson(fixture[i]);
        }
        // Different ids on a line point to a shifted or swapped entry, equal ids to a changed
        // document.
        mismatches.push_back(std::to_string(i) + " " + idOf(built[i]) + " / " + idOf(fixture[i]));
    }
    std::string list;
    for (const std::string& mismatch : mismatches) list += "\n  " + mismatch;
    EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " documents differ:" << list;
}
