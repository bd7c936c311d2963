// Hiding secrets in node records given out whole.
#include "quorvel_core/bundle_text/secret_mask.hpp"
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"

#include <gtest/gtest.h>

using quorvel::bundle_text::maskSecrets;

namespace {

std::string masked(std::string_view json) { return quorvel::json::toJson(maskSecrets(quorvel::json::parseJson(json))); }

}  // namespace

TEST(MaskSecrets, HidesNonEmptySecretValuesOfCardsReachedThroughChildren) {
    struct Case {
        std::string record;
        std::string shown;
    };
    const std::vector<Case> cases{
        {R"({"id":"s","typeId":"secret","values":{"cipher":"pw","login":"x"},"z":1})",
         R"({"id":"s","typeId":"secret","values":{"cipher":"•••","login":"x"},"z":1})"},
        // Any non-empty text form counts, numbers and lists too.
        {R"({"typeId":"secret","values":{"login":"x","cipher":0}})", R"({"typeId":"secret","values":{"login":"x","cipher":"•••"}})"},
        {R"({"typeId":"secret","values":{"cipher":[]}})", R"({"typeId":"secret","values":{"cipher":"•••"}})"},
        // Nothing stored stays visible as nothing stored.
        {R"({"typeId":"secret","values":{"cipher":""}})", R"({"typeId":"secret","values":{"cipher":""}})"},
        {R"({"typeId":"secret","values":{"cipher":null}})", R"({"typeId":"secret","values":{"cipher":null}})"},
        {R"({"typeId":"secret","values":{"login":"x"}})", R"({"typeId":"secret","values":{"login":"x"}})"},
        {R"({"typeId":"secret","values":"cipher"})", R"({"typeId":"secret","values":"cipher"})"},
        // Judged by the type id alone.
        {R"({"type":"secret","values":{"cipher":"pw"}})", R"({"type":"secret","values":{"cipher":"pw"}})"},
        {R"({"type":"rect","typeId":"secret","values":{"cipher":"pw"}})", R"({"type":"rect","typeId":"secret","values":{"cipher":"•••"}})"},
        // Nested through children at any depth, lists included.
        {R"([{"type":"group","children":[{"children":[{"typeId":"secret","values":{"cipher":"a"}}]},"text",{"typeId":"secret","values":{"cipher":"b"}}]}])",
         R"([{"type":"group","children":[{"children":[{"typeId":"secret","values":{"cipher":"•••"}}]},"text",{"typeId":"secret","values":{"cipher":"•••"}}]}])"},
        // Only children are followed: a secret record kept inside values stays as it is.
        {R"({"typeId":"note","values":{"inner":{"typeId":"secret","values":{"cipher":"c"}}}})",
         R"({"typeId":"note","values":{"inner":{"typeId":"secret","values":{"cipher":"c"}}}})"},
        {R"("plain")", R"("plain")"},
        // The other values those types never show: a secret's plain value, an access card's password.
        {R"({"typeId":"secret","values":{"plain":"pw","cipher":"c","hint":"h"}})",
         R"({"typeId":"secret","values":{"plain":"•••","cipher":"•••","hint":"h"}})"},
        {R"({"typeId":"access","values":{"login":"me","password":"pw"}})",
         R"({"typeId":"access","values":{"login":"me","password":"•••"}})"},
        {R"({"typeId":"access","values":{"password":""}})", R"({"typeId":"access","values":{"password":""}})"},
        {R"({"typeId":"note","values":{"password":"pw","plain":"p"}})", R"({"typeId":"note","values":{"password":"pw","plain":"p"}})"},
    };
    for (const auto& c : cases) EXPECT_EQ(masked(c.record), c.shown) << c.record;
}
