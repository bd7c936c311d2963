// World coordinates from the assistant made relative to a parent.
#include "quorvel_core/bundle/local_coordinate.hpp"
#include "quorvel_core/json/json_write.hpp"

#include <gtest/gtest.h>

using quorvel::bundle::localCoordinate;
namespace bj = boost::json;

TEST(LocalCoordinate, WholeResultsOfIntegersStayIntegers) {
    struct Case {
        bj::value world;
        double origin;
        const char* local;
    };
    // The kind of the world value decides: integer 60 less 50.0 gives 10, while 130.0 less 100
    // stays a double, 30.0. An integer still gives a fraction when the result is not whole, as
    // with 130 less 99.5.
    const std::vector<Case> cases{
        {130, 100, "30"},     {60, 50.0, "10"},    {0, 100, "-100"},   {130, 99.5, "30.5"},
        {130.0, 100, "30.0"}, {12.5, 0, "12.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quorvel::json::toJson(localCoordinate(c.world, c.origin)), c.local) << quorvel::json::toJson(c.world) << " - " << c.origin;
}
