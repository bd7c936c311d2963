/*
 * Pins down how coordinates are rounded and turned into the text used for comparing routes.
 * snapCoord rounds to thousandths, coordSig writes the snapped value, and pointSig joins two such
 * texts with a comma. Values that snap alike must therefore read alike, and the text must match
 * what the JSON writer gives.
 */
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_core/scene/routing/route_keys.hpp"
#include "quorvel_core/scene/routing/snap.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace qr = quorvel::scene::routing;

TEST(SnapCoord, RoundsToThousandthsAndZeroesTheSmallest) {
    struct Case {
        double value;
        double snapped;
    };
    // Halves round away from zero, and a result of one thousandth or less then becomes 0: 0.0014
    // rounds to 0.001 and ends as 0, while 0.0016 rounds to 0.002 and stays.
    const Case cases[] = {
        {1.23449, 1.234}, {1.2345, 1.235}, {-1.2345, -1.235}, {0.0014, 0}, {0.0016, 0.002},
        {-0.0014, 0},     {0.0004, 0},     {-0.0009, 0},      {-3, -3},    {1e200, 1e200},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(qr::snapCoord(c.value), c.snapped) << c.value;
    // Negative zero compares equal to zero, so only the sign bit shows it; left in, it could be
    // written with a minus and split equal coordinates.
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

// Coordinates are written from their thousandths; the text must be the
// shortest one the JSON writer gives the snapped value.
TEST(CoordSig, CoordinatesReadAsTheWriterWritesThem) {
    // The fixed seed repeats the same values on every run with one standard library, though the
    // distribution's results may differ in another.
    std::mt19937_64 numbers(20261216);
    const auto writerText = [](double value) {
        std::string text;
        quorvel::json::appendReal(text, qr::snapCoord(value));
        return text;
    };
    std::vector<double> values{0.0015, -0.0015, 0.001, 0.01, 0.1, 0.999, 1e11 - 0.5, 1e11 + 0.5, 99999999999.999,
                               -123456789.987, 4503599627.3705};
    for (int scale = -4; scale <= 13; ++scale) {
        std::uniform_real_distribution<double> around(-std::pow(10.0, scale), std::pow(10.0, scale));
        for (int i = 0; i < 20000; ++i) {
            const double value = around(numbers);
            values.push_back(value);
            values.push_back(std::round(value * 1000) / 1000);          // a stored thousandth
            values.push_back(std::round(value * 1000) / 1000 + 0.0005);  // a tie to round
        }
    }
    for (double whole = -200000; whole <= 200000; whole += 7) values.push_back(whole);
    // The number of digits changes around powers of ten, as from 99 to 100.
    for (double power = 1; power < 1e15; power *= 10) {
        for (const double near : {power - 1, power, power + 1, -power, power * 3}) values.push_back(near);
    }
    // Hexfloat prints the exact double, so a failing value can be reproduced without rounding.
    for (const double value : values) ASSERT_EQ(qr::coordSig(value), writerText(value)) << std::hexfloat << value;
}

TEST(PointSig, JoinsTheSnappedCoordinates) {
    EXPECT_EQ(qr::pointSig({1.5, -0.0002}), "1.5,0.0");
    EXPECT_EQ(qr::pointSig({3.0001, 4}), qr::pointSig({2.9999, 4.0004}));
}
