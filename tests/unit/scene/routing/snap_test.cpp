#include "quorvel_core/scene/routing/route_keys.hpp"
#include "quorvel_core/scene/routing/snap.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qr = quorvel::scene::routing;

TEST(SnapCoord, RoundsToThousandthsAndZeroesTheSmallest) {
    struct Case {
        double value;
        double snapped;
    };
    const Case cases[] = {
        {1.23449, 1.234}, {1.2345, 1.235}, {-1.2345, -1.235}, {0.0014, 0}, {0.0016, 0.002},
        {-0.0014, 0},     {0.0004, 0},     {-0.0009, 0},      {-3, -3},    {1e200, 1e200},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(qr::snapCoord(c.value), c.snapped) << c.value;
    EXPECT_FALSE(std::signbit(qr::snapCoord(-0.0004)));
    EXPECT_TRUE(std::isnan(qr::snapCoord(std::numeric_limits<double>::quiet_NaN())));
}

TEST(CoordSig, EqualSnappedValuesReadEqual) {
    EXPECT_EQ(qr::coordSig(12.0001), qr::coordSig(12.0004));
    EXPECT_EQ(qr::coordSig(0.0009), qr::coordSig(-0.0009));
    EXPECT_NE(qr::coordSig(12.001), qr::coordSig(12.002));
    EXPECT_EQ(qr::coordSig(240), "240.0");
    EXPECT_EQ(qr::coordSig(-1.2345), "-1.235");
    EXPECT_EQ(qr::coordSig(std::numeric_limits<double>::quiet_NaN()), "nan");
    EXPECT_EQ(qr::coordSig(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(qr::coordSig(-std::numeric_limits<double>::infinity()), "-inf");
}

TEST(PointSig, JoinsTheSnappedCoordinates) {
    EXPECT_EQ(qr::pointSig({1.5, -0.0002}), "1.5,0.0");
    EXPECT_EQ(qr::pointSig({3.0001, 4}), qr::pointSig({2.9999, 4.0004}));
}
