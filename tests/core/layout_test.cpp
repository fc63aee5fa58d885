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
// The last nearly square: under the key list's fifteen lines a portrait screen
// needs 646 rows for the square and the mesh apart, the mesh held to its lower
// three quarters below that.
constexpr Size kPortrait[] = {{390, 844}, {375, 667}, {360, 740}, {412, 915}, {600, 800}, {768, 1024}, {661, 662}};
constexpr Size kLandscape[] = {{800, 600}, {801, 601}, {640, 480}, {844, 390}, {1920, 1080}, {500, 500}, {300, 200}};

// Where the grid's corners land in clip space, over every tilt the arrows reach.
struct Reach {
    double left = 1e9, right = -1e9, bottom = 1e9, top = -1e9;
};
Reach grid_reach(int w, int h)
{
    Reach r;
    const Mat4 p = mesh_projection(w, h, ScreenLayout::page);
    const TunableRow &tilt = tunable(&DemoState::tilt);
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
        EXPECT_EQ(window.side, 256.0);
        EXPECT_EQ(mesh_projection(s.w, s.h, ScreenLayout::page), reshape_projection(s.w, s.h, false));
        // Where the window's square lies on the screen, clear of the Controls
        // button's band, the page's is the same.
        const double top = s.h - (window.y + 128);
        if (top < kLayoutGap || top + 256 > s.h - kPageButtonBand)
            continue;
        EXPECT_EQ(page.x, window.x) << s.w << "x" << s.h;
        EXPECT_EQ(page.y, window.y) << s.w << "x" << s.h;
        EXPECT_EQ(page.side, 256.0) << s.w << "x" << s.h;
    }
    EXPECT_EQ(preview_place(800, 600).x, 400.0);
    EXPECT_EQ(preview_place(800, 600).y, 420.0);
    // The window's rules hold on a portrait window too, and on a small one.
    for (const Size s : kPortrait) {
        EXPECT_EQ(preview_place(s.w, s.h).y, s.h * 0.7);
        EXPECT_EQ(mesh_projection(s.w, s.h, ScreenLayout::window), reshape_projection(s.w, s.h, false));
    }
    for (const Size s : {Size{100, 600}, Size{200, 200}, Size{844, 390}}) {
        const PreviewPlace at = preview_place(s.w, s.h);
        EXPECT_EQ(at.x, s.w * 0.5);
        EXPECT_EQ(at.y, s.h * 0.7);
        EXPECT_EQ(at.side, 256.0);
    }
}

// On a screen too small for the whole square the page's square moves on
// screen and shrinks, whole pixels a side: kLayoutGap inside the top and the
// sides, clear of the Controls button's band, below the key list on a portrait
// screen where they would meet.
TEST(PageLayout, SmallScreensShrinkAndMoveTheSquareOnScreen)
{
    struct Case {
        int w, h;
        double x, top, side; // top: the square's top edge in rows from the screen's top
    };
    constexpr Case kCases[] = {
        {844, 390, 422, 10, 256}, // a phone on its side: the window's square is 11 rows off the top
        {100, 600, 50, 208, 80},  // 78 columns cut off each side by the window's rule
        {200, 200, 100, 10, 142}, // the window's square reaches the Controls button
        {300, 200, 150, 10, 142},  {500, 300, 250, 10, 242},  {276, 844, 138, 208, 256}, {275, 844, 137.5, 208, 255},
        {390, 844, 195, 208, 256}, {1280, 320, 640, 10, 256}, {2000, 150, 1000, 10, 92},
    };
    for (const Case c : kCases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const PreviewPlace at = preview_place(c.w, c.h, ScreenLayout::page);
        EXPECT_EQ(at.x, c.x);
        EXPECT_EQ(c.h - (at.y + at.side / 2), c.top);
        EXPECT_EQ(at.side, c.side);
        const auto k = preview_corners(c.w, c.h, ScreenLayout::page);
        EXPECT_EQ(k[2].x - k[0].x, static_cast<float>(c.side));
        EXPECT_EQ(k[2].y - k[0].y, static_cast<float>(c.side));
        EXPECT_GE(k[0].x, kLayoutGap);
        EXPECT_LE(k[2].x, c.w - kLayoutGap);
        EXPECT_GE(k[0].y, kPageButtonBand);
        EXPECT_LE(k[2].y, c.h - kLayoutGap);
    }
}

// The pointer finds the shrunk square where it is drawn: its corners are the
// field's corners, its middle picks the centres at (0.5, 0.5).
TEST(PageLayout, ThePointerFollowsTheShrunkSquare)
{
    for (const Size s : {Size{100, 600}, Size{200, 200}, Size{844, 390}, Size{800, 600}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        DemoState d;
        d.layout = ScreenLayout::page;
        d.winwide = s.w;
        d.winhigh = s.h;
        const auto k = preview_corners(s.w, s.h, ScreenLayout::page);
        const int left = static_cast<int>(k[0].x), right = static_cast<int>(k[2].x);
        const int top = s.h - static_cast<int>(k[2].y), bottom = s.h - static_cast<int>(k[0].y);
        const int mx = (left + right) / 2, my = (top + bottom) / 2;
        EXPECT_EQ(pick_free_center(d, mx, my, 0), 1);
        EXPECT_EQ(pick_free_center(d, mx, my, 1), 2);
        EXPECT_EQ(pick_free_center(d, mx, top - 30, 0), 0);
        move_center(d, 1, left, top);
        EXPECT_EQ(d.center[0], 0.0f);
        EXPECT_EQ(d.center[1], 1.0f);
        move_center(d, 2, right, bottom);
        EXPECT_EQ(d.center[2], 1.0f);
        EXPECT_EQ(d.center[3], 0.0f);
        // A quarter of the way in from the left and from the top.
        move_center(d, 1, left + (right - left) / 4, top + (bottom - top) / 4);
        EXPECT_NEAR(d.center[0], 0.25, 1.0 / (right - left));
        EXPECT_NEAR(d.center[1], 0.75, 1.0 / (right - left));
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
        // The page's controls go below what the grid reaches.
        EXPECT_NEAR(mesh_floor(s.w, s.h, ScreenLayout::page), (r.bottom + 1.0) / 2.0 * s.h, 1e-9);
    }
}

// Below the mesh a portrait screen keeps a band for the open Controls panel,
// its least height above the button's band, where the grid above it still
// spans more than half the screen's width; a shorter screen gives the grid the
// room down to the bottom edge, and the panel opens above its button instead.
TEST(PageLayout, APortraitScreenKeepsTheControlsBandBelowTheMesh)
{
    struct Case {
        int w, h;
        bool band;
    };
    constexpr Case kCases[] = {
        {390, 844, true},  {393, 852, true},  {360, 800, true},  {412, 915, true},
        {768, 1024, true}, {375, 667, false}, {360, 740, false}, {600, 800, false},
    };
    const double band = kPageButtonBand + kPagePanelLeast + kLayoutGap;
    for (const Case c : kCases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const double floor = mesh_floor(c.w, c.h, ScreenLayout::page);
        EXPECT_EQ(floor >= band, c.band) << floor;
        const Reach r = grid_reach(c.w, c.h);
        EXPECT_GT(r.right - r.left, 1.0);
        EXPECT_GE((1.0 - r.top) / 2.0 * c.h, c.h - (preview_place(c.w, c.h, ScreenLayout::page).y - 128));
    }
}

TEST(PageLayout, APortraitPhoneMovesThePreviewBelowTheKeyListAndThePointerFollows)
{
    // 390 x 844: by the window's rules the square (rows 125 to 381, columns 67
    // to 323) would lie over the key list (rows 0 to 198, columns 10 to 226).
    const PreviewPlace at = preview_place(390, 844, ScreenLayout::page);
    EXPECT_EQ(at.x, 195.0);
    EXPECT_EQ(844 - (at.y + 128), kHelpBottom + 10.0);
    const auto c = preview_corners(390, 844, ScreenLayout::page);
    EXPECT_EQ(c[0].x, 67.0f);
    EXPECT_EQ(c[2].y, static_cast<float>(844 - 208));

    DemoState s;
    s.layout = ScreenLayout::page;
    s.winwide = 390;
    s.winhigh = 844;
    // The centres at (0.5, 0.5) show at the square's middle: column 195, row 208 + 128.
    EXPECT_EQ(pick_free_center(s, 195, 336, 0), 1);
    EXPECT_EQ(pick_free_center(s, 195, 336, 1), 2);
    EXPECT_EQ(pick_free_center(s, 195, 253, 0), 0); // where the window's rule has it
    move_center(s, 2, 67, 208);
    EXPECT_EQ(s.center[2], 0.0f);
    EXPECT_EQ(s.center[3], 1.0f);
}
