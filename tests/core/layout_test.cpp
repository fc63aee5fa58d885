// The page's layout on any shape of screen: the key list, the preview and the
// mesh apart on a portrait screen, and nothing moved on a landscape one.
#include "core/help_text.h"
#include "core/keys.h"
#include "core/matrix.h"
#include "core/pointer.h"
#include "core/preview.h"
#include "core/projection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

struct Size {
    int w, h;
};
constexpr Size kPortrait[] = {{390, 844}, {375, 667}, {360, 740}, {412, 915}, {600, 800}, {768, 1024}, {601, 602}};
constexpr Size kLandscape[] = {{800, 600}, {801, 601}, {640, 480}, {844, 390}, {1920, 1080}, {500, 500}, {300, 200}};

// Where the grid's corners land in clip space, over every tilt the arrows reach.
struct Reach {
    double left = 1e9, right = -1e9, bottom = 1e9, top = -1e9;
};
Reach grid_reach(int w, int h)
{
    Reach r;
    const Mat4 p = mesh_projection(w, h, ScreenLayout::page);
    const TunableRange &tilt = tunable_range(Tunable::tilt);
    for (double t = tilt.min; t <= tilt.max; t += tilt.step) {
        const Mat4 m = multiply(p, mesh_modelview(t));
        for (const double u : {0.0, 1.0})
            for (const double v : {0.0, 1.0}) {
                const double x = m[0] * u + m[4] * v + m[12], y = m[1] * u + m[5] * v + m[13];
                const double cw = m[3] * u + m[7] * v + m[15];
                r.left = std::min(r.left, x / cw);
                r.right = std::max(r.right, x / cw);
                r.bottom = std::min(r.bottom, y / cw);
                r.top = std::max(r.top, y / cw);
            }
    }
    return r;
}

} // namespace

TEST(PageLayout, LandscapeAndSquareScreensKeepTheWindowsRules)
{
    for (const Size s : kLandscape) {
        const PreviewPlace page = preview_place(s.w, s.h, ScreenLayout::page);
        const PreviewPlace window = preview_place(s.w, s.h);
        EXPECT_EQ(page.x, window.x) << s.w << "x" << s.h;
        EXPECT_EQ(page.y, window.y) << s.w << "x" << s.h;
        EXPECT_EQ(mesh_projection(s.w, s.h, ScreenLayout::page), reshape_projection(s.w, s.h, false));
    }
    EXPECT_EQ(preview_place(800, 600).x, 400.0);
    EXPECT_EQ(preview_place(800, 600).y, 420.0);
    // The window's rules hold on a portrait window too.
    for (const Size s : kPortrait) {
        EXPECT_EQ(preview_place(s.w, s.h).y, s.h * 0.7);
        EXPECT_EQ(mesh_projection(s.w, s.h, ScreenLayout::window), reshape_projection(s.w, s.h, false));
    }
}

TEST(PageLayout, PortraitScreensKeepTheKeyListPreviewAndMeshApart)
{
    for (const Size s : kPortrait) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        const PreviewPlace at = preview_place(s.w, s.h, ScreenLayout::page);
        const double top = s.h - (at.y + 128), bottom = s.h - (at.y - 128); // rows from the top
        const double left = at.x - 128;
        EXPECT_EQ(at.x, s.w * 0.5);
        // The key list and the square apart: side by side or one above the other.
        EXPECT_TRUE(left >= help_right() || top >= kHelpBottom) << top;
        // The grid at every tilt: within the screen's width, above its bottom
        // edge, and below the square.
        const Reach r = grid_reach(s.w, s.h);
        EXPECT_GE(r.left, -1.0);
        EXPECT_LE(r.right, 1.0);
        EXPECT_GE(r.bottom, -1.0);
        const double grid_top_row = (1.0 - r.top) / 2.0 * s.h;
        EXPECT_GE(grid_top_row, bottom) << "the mesh reaches into the preview";
        // and as large as that allows: the grid spans most of the width, or on
        // a screen with little room below the square fills that room's height.
        const bool fills_room = grid_top_row - bottom <= kLayoutGap + 2.0 && r.bottom <= -0.95;
        EXPECT_TRUE(r.right - r.left > 1.0 || fills_room)
            << "width " << r.right - r.left << ", top row " << grid_top_row << ", bottom " << r.bottom;
        EXPECT_GE(mesh_view(s.w, s.h, ScreenLayout::page).fovy, 60.0);
    }
}

TEST(PageLayout, APortraitPhoneMovesThePreviewBelowTheKeyListAndThePointerFollows)
{
    // 390 x 844: by the window's rules the square (rows 125 to 381, columns 67
    // to 323) would lie over the key list (rows 0 to 172, columns 10 to 226).
    const PreviewPlace at = preview_place(390, 844, ScreenLayout::page);
    EXPECT_EQ(at.x, 195.0);
    EXPECT_EQ(844 - (at.y + 128), kHelpBottom + 10.0);
    const auto c = preview_corners(390, 844, 128, ScreenLayout::page);
    EXPECT_EQ(c[0].x, 67.0f);
    EXPECT_EQ(c[2].y, static_cast<float>(844 - 182));

    DemoState s;
    s.layout = ScreenLayout::page;
    s.winwide = 390;
    s.winhigh = 844;
    // The centres at (0.5, 0.5) show at the square's middle: column 195, row 182 + 128.
    EXPECT_EQ(pick_free_center(s, 195, 310, 0), 1);
    EXPECT_EQ(pick_free_center(s, 195, 310, 1), 2);
    EXPECT_EQ(pick_free_center(s, 195, 253, 0), 0); // where the window's rule has it
    move_center(s, 2, 67, 182);
    EXPECT_EQ(s.center[2], 0.0f);
    EXPECT_EQ(s.center[3], 1.0f);
}
