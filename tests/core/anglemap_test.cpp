// The twirl angle map: the angle of (c - n/2, r - n/2) as a fraction of a turn.
#include "core/anglemap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

std::vector<float> angle_map(int n = 128)
{
    std::vector<float> map(static_cast<size_t>(n) * static_cast<size_t>(n), -1.0f);
    compute_angle_map(n, map);
    return map;
}

float at(const std::vector<float> &map, int c, int r, int n = 128) { return map[static_cast<size_t>(n * r + c)]; }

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
// direction (sin, cos) of the stored fraction is that of (c - m, r - m), m = n/2
// rounded down; the smallest field, odd sizes and the largest.
TEST(AngleMap, EveryTexelPointsAlongItsOffset)
{
    for (const int n : {128, 16, 17, 200, 2048}) {
        const std::vector<float> map = angle_map(n);
        const int m = n / 2;
        EXPECT_EQ(at(map, m, m, n), 0.5f) << n;
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                const double v = at(map, c, r, n);
                ASSERT_GT(v, 0.0) << n << ": " << c << "," << r;
                ASSERT_LE(v, 1.0) << n << ": " << c << "," << r;
                if (c == m && r == m)
                    continue;
                const double a = (v - 0.5) * 2.0 * 3.141592653589793;
                const double len = std::hypot(c - m, r - m);
                // float storage: 2^-24 of a turn at most
                ASSERT_NEAR(std::sin(a), (c - m) / len, 4e-7) << n << ": " << c << "," << r;
                ASSERT_NEAR(std::cos(a), (r - m) / len, 4e-7) << n << ": " << c << "," << r;
            }
    }
}
