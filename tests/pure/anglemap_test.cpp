// The twirl angle map: the angle of (c - 64, r - 64) as a fraction of a turn.
#include "common/anglemap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

std::vector<float> angle_map()
{
    std::vector<float> map(128 * 128, -1.0f);
    compute_angle_map(std::span<float, 128 * 128>(map.data(), map.size()));
    return map;
}

float at(const std::vector<float> &map, int c, int r) { return map[static_cast<size_t>(128 * r + c)]; }

} // namespace

TEST(AngleMap, ValuesOfNote)
{
    const std::vector<float> map = angle_map();
    EXPECT_EQ(at(map, 64, 64), 0.5f); // atan2(0, 0) is 0
    for (int r = 65; r < 128; ++r)
        EXPECT_FLOAT_EQ(at(map, 64, r), 0.5f) << "+y, row " << r;
    for (int c = 65; c < 128; ++c)
        EXPECT_FLOAT_EQ(at(map, c, 64), 0.75f) << "+x, column " << c;
    for (int c = 0; c < 64; ++c)
        EXPECT_FLOAT_EQ(at(map, c, 64), 0.25f) << "-x, column " << c;
    for (int r = 0; r < 64; ++r) {
        EXPECT_EQ(at(map, 64, r), 1.0f) << "-y, row " << r;
        EXPECT_GT(at(map, 63, r), 0.0f) << "just left of -y, row " << r;
        EXPECT_LT(at(map, 63, r), 0.5f / 3.141592653589793 / (64 - r) + 1e-6) << "just left of -y, row " << r;
    }
    EXPECT_NEAR(at(map, 63, 0), 0.0f, 0.0025f);
}

// Every texel against the angle computed here from its own offsets: the unit
// direction (sin, cos) of the stored fraction is that of (c - 64, r - 64).
TEST(AngleMap, EveryTexelPointsAlongItsOffset)
{
    const std::vector<float> map = angle_map();
    for (int r = 0; r < 128; ++r)
        for (int c = 0; c < 128; ++c) {
            const double v = at(map, c, r);
            ASSERT_GT(v, 0.0) << c << "," << r;
            ASSERT_LE(v, 1.0) << c << "," << r;
            if (c == 64 && r == 64)
                continue;
            const double a = (v - 0.5) * 2.0 * 3.141592653589793;
            const double len = std::hypot(c - 64.0, r - 64.0);
            // float storage: 2^-24 of a turn at most
            EXPECT_NEAR(std::sin(a), (c - 64) / len, 4e-7) << c << "," << r;
            EXPECT_NEAR(std::cos(a), (r - 64) / len, 4e-7) << c << "," << r;
        }
}
