// The grid's index list as it goes into ibo: its landmarks and its triangles.
#include "core/grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

// One slot beyond the end, which must stay untouched.
constexpr uint32_t kUntouched = 0xdeadbeef;
std::vector<uint32_t> grid_indices(int n = 128)
{
    std::vector<uint32_t> out(grid_index_count(n) + 1, kUntouched);
    fill_grid_indices(n, std::span<uint32_t>(out.data(), out.size() - 1));
    EXPECT_EQ(out.back(), kUntouched) << n;
    out.pop_back();
    return out;
}

} // namespace

TEST(GridIndices, Landmarks)
{
    constexpr uint32_t last_v = 126 * 128 + 126;
    struct Case {
        size_t at;
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        {0, {0, 1, 128, 1, 129, 128}},
        {6, {1, 2, 129, 2, 130, 129}},
        {762, {128, 129, 256}}, // row 1 starts after 127 quads of six
        {96768, {last_v, last_v + 1, last_v + 128, last_v + 1, last_v + 129, last_v + 128}},
    };
    const std::vector<uint32_t> idx = grid_indices();
    ASSERT_EQ(idx.size(), 96774u);
    EXPECT_EQ(idx.size() * sizeof(uint32_t), 387096u);
    for (const Case &c : cases)
        for (size_t k = 0; k < c.expected.size(); ++k)
            EXPECT_EQ(idx[c.at + k], c.expected[k]) << "index " << c.at + k;
    EXPECT_EQ(idx.back(), 128u * 128u - 2u);
    EXPECT_EQ(*std::max_element(idx.begin(), idx.end()), 128u * 128u - 1u);
    EXPECT_EQ(*std::min_element(idx.begin(), idx.end()), 0u);
}

// Seen as grid points (column, row): every triangle is half a unit cell, counter-
// clockwise, and each quad's first index is its lower-left corner, never in the
// last row or column; for the default, the smallest, an odd and the largest field.
TEST(GridIndices, TrianglesAreCounterClockwiseHalfCells)
{
    for (const long n : {128L, 16L, 201L, 2048L}) {
        const std::vector<uint32_t> idx = grid_indices(static_cast<int>(n));
        ASSERT_EQ(idx.size(), static_cast<size_t>((n - 1) * (n - 1) * 6)) << n;
        std::vector<int> uses(static_cast<size_t>(n * n), 0);
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            const long c0 = idx[t] % n, r0 = idx[t] / n;
            const long c1 = idx[t + 1] % n, r1 = idx[t + 1] / n;
            const long c2 = idx[t + 2] % n, r2 = idx[t + 2] / n;
            const long twice_area = (c1 - c0) * (r2 - r0) - (c2 - c0) * (r1 - r0);
            ASSERT_EQ(twice_area, 1) << n << ": triangle " << t / 3;
            ASSERT_LE(std::max({c0, c1, c2}) - std::min({c0, c1, c2}), 1);
            ASSERT_LE(std::max({r0, r1, r2}) - std::min({r0, r1, r2}), 1);
            if (t % 6 == 0) {
                ASSERT_LT(c0, n - 1);
                ASSERT_LT(r0, n - 1);
                ASSERT_EQ(static_cast<size_t>(r0 * (n - 1) + c0) * 6, t) << n << ": quad order";
            }
            for (size_t k = 0; k < 3; ++k)
                ++uses[idx[t + k]];
        }
        // Corners are shared by 1 (two corners), 2 (the other two) or 3 triangles on the
        // border, 6 inside: the 2 (n - 1)^2 triangles tile the square without gaps.
        const auto at = [&](long c, long r) { return uses[static_cast<size_t>(r * n + c)]; };
        EXPECT_EQ(at(0, 0), 1) << n;
        EXPECT_EQ(at(n - 1, 0), 2) << n;
        EXPECT_EQ(at(0, n - 1), 2) << n;
        EXPECT_EQ(at(n - 1, n - 1), 1) << n;
        EXPECT_EQ(at(n / 2, 0), 3) << n;
        EXPECT_EQ(at(n / 2, n / 2), 6) << n;
    }
}

// The smallest grid written out: 16 x 16 points, 15 x 15 quads.
TEST(GridIndices, SmallestGridLandmarks)
{
    const std::vector<uint32_t> idx = grid_indices(16);
    ASSERT_EQ(idx.size(), 1350u);
    const std::vector<uint32_t> first(idx.begin(), idx.begin() + 12);
    EXPECT_EQ(first, (std::vector<uint32_t>{0, 1, 16, 1, 17, 16, 1, 2, 17, 2, 18, 17}));
    const std::vector<uint32_t> row1(idx.begin() + 90, idx.begin() + 96);
    EXPECT_EQ(row1, (std::vector<uint32_t>{16, 17, 32, 17, 33, 32}));
    const std::vector<uint32_t> last(idx.end() - 6, idx.end());
    EXPECT_EQ(last, (std::vector<uint32_t>{238, 239, 254, 239, 255, 254}));
}
