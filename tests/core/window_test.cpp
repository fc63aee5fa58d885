// The perspective's aspect ratio and the place of the preview square.
#include "core/preview.h"
#include "core/projection.h"

#include <gtest/gtest.h>

#include <cmath>

// Checks two pure calculations with exact float comparisons, so a change in rounding fails as
// surely as a wrong formula. Corners run counter-clockwise from the bottom left, with y counted up
// from the window's bottom edge. Each pairs a texel position s, t with a window position x, y.
TEST(PerspectiveAspect, SinglePrecisionQuotientWidened)
{
    EXPECT_EQ(perspective_aspect(1000, 500), 2.0);
    EXPECT_EQ(perspective_aspect(800, 600), static_cast<double>(800.0f / 600.0f));

    const double aspect = perspective_aspect(801, 600);
    EXPECT_EQ(aspect, static_cast<double>(801.0f / 600.0f));
    // 1.335 has no exact binary form, so a quotient taken in double would differ from the widened
    // float and fail here.
    EXPECT_NE(aspect, 801.0 / 600.0);
    EXPECT_NEAR(aspect, 801.0 / 600.0, 1e-7);
}

TEST(PerspectiveAspect, ZeroHeightGivesOne)
{
    // A zero height must not reach the division, which would give infinity, or NaN for 0 / 0.
    EXPECT_EQ(perspective_aspect(800, 0), 1.0);
    EXPECT_EQ(perspective_aspect(0, 0), 1.0);
}

// A drawing buffer past its limit shrinks by one factor on both sides: the
// side that sets the factor on its limit, the other in the canvas's aspect.
TEST(FitBuffer, BothSidesByOneFactor)
{
    struct Case {
        int w, h, most_wide, most_high;
        BufferSize want;
    };
    for (const Case c : {
             Case{800, 600, 8192, 8192, {800, 600}},     // fits
             Case{8192, 600, 8192, 8192, {8192, 600}},   // on the limit
             Case{10000, 600, 8192, 8192, {8192, 491}},  // the browser's 8192 x 600 cut of WebGL 2
             Case{10000, 1200, 8192, 1200, {8192, 983}}, // density 2, as the buffer the browser made
             Case{600, 10000, 8192, 8192, {491, 8192}},  // tall
             Case{6000, 6000, 4096, 4096, {4096, 4096}}, // a browser's cut of both sides
             Case{4096, 4095, 4096, 4094, {4094, 4094}}, // the height sets the factor
             Case{100000, 10, 8192, 8192, {8192, 1}},    // never below one pixel
         }) {
        EXPECT_EQ(fit_buffer(c.w, c.h, c.most_wide, c.most_high), c.want) << c.w << " x " << c.h;
    }
}

TEST(PreviewCorners, StartWindow)
{
    const auto c = preview_corners(800, 600);
    const float expected[4][4] = {
        {0, 0, 272, 292}, // bottom-left
        {1, 0, 528, 292}, // bottom-right
        {1, 1, 528, 548}, // top-right
        {0, 1, 272, 548}, // top-left
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c[i].s, expected[i][0]) << "corner " << i;
        EXPECT_EQ(c[i].t, expected[i][1]) << "corner " << i;
        EXPECT_EQ(c[i].x, expected[i][2]) << "corner " << i;
        EXPECT_EQ(c[i].y, expected[i][3]) << "corner " << i;
    }
    // Counted from the top, as pointer rows are: 52 to 308.
    EXPECT_EQ(600 - c[2].y, 52.0f);
    EXPECT_EQ(600 - c[0].y, 308.0f);
}

TEST(PreviewCorners, OddSizesKeepTheirFractions)
{
    const auto c = preview_corners(801, 601);
    EXPECT_EQ(c[0].x, 272.5f);
    EXPECT_EQ(c[1].x, 528.5f);
    EXPECT_EQ(c[0].y, static_cast<float>(601 * 0.7 - 128));
    EXPECT_EQ(c[2].y, static_cast<float>(601 * 0.7 + 128));
    for (float y : {c[0].y, c[2].y})
        EXPECT_NEAR(y - std::floor(y), 0.7, 1e-4) << y;
    EXPECT_EQ(c[2].x - c[0].x, 256.0f);
    EXPECT_EQ(c[2].y - c[0].y, 256.0f);
}
