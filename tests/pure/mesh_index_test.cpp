// The grid's index list as it goes into ibo: its landmarks and its triangles.
#include "common/grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

std::vector<uint32_t> grid_indices()
{
    std::vector<uint32_t> out(kMeshIndices);
    fill_grid_indices(std::span<uint32_t, kMeshIndices>(out.data(), out.size()));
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
// clockwise, and each quad's first index is its lower-left corner, never in row or
// column 127.
TEST(GridIndices, TrianglesAreCounterClockwiseHalfCells)
{
    const std::vector<uint32_t> idx = grid_indices();
    std::vector<int> uses(128 * 128, 0);
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const long c0 = idx[t] % 128, r0 = idx[t] / 128;
        const long c1 = idx[t + 1] % 128, r1 = idx[t + 1] / 128;
        const long c2 = idx[t + 2] % 128, r2 = idx[t + 2] / 128;
        const long twice_area = (c1 - c0) * (r2 - r0) - (c2 - c0) * (r1 - r0);
        ASSERT_EQ(twice_area, 1) << "triangle " << t / 3;
        ASSERT_LE(std::max({c0, c1, c2}) - std::min({c0, c1, c2}), 1);
        ASSERT_LE(std::max({r0, r1, r2}) - std::min({r0, r1, r2}), 1);
        if (t % 6 == 0) {
            EXPECT_LT(c0, 127);
            EXPECT_LT(r0, 127);
            EXPECT_EQ(static_cast<size_t>(r0 * 127 + c0) * 6, t) << "quad order";
        }
        for (size_t k = 0; k < 3; ++k)
            ++uses[idx[t + k]];
    }
    // Corners are shared by 1 (two corners), 2 (the other two) or 3 triangles on the
    // border, 6 inside: the 2 x 127 x 127 triangles tile the square without gaps.
    EXPECT_EQ(uses[0], 1);
    EXPECT_EQ(uses[127], 2);
    EXPECT_EQ(uses[127 * 128], 2);
    EXPECT_EQ(uses[128 * 128 - 1], 1);
    EXPECT_EQ(uses[64], 3);
    EXPECT_EQ(uses[64 * 128 + 64], 6);
}
