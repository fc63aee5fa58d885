// Picking and dragging the ripple centres, without a window.
#include "core/pointer.h"
#include "core/state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace
{

// Every test works on the one global demo, so both centres go back to the same spot and any drag
// is dropped before each test. The expected pixels follow from a 256-pixel preview centred at half
// the width and 0.7 of the height: in an 800 by 600 window it spans x 272 to 528 and, from the
// top, y 52 to 308, with its middle at (400, 180).
class Drag : public testing::Test
{
  protected:
    void SetUp() override { reset(800, 600); }
    static void reset(int w, int h)
    {
        demo.winwide = w;
        demo.winhigh = h;
        demo.center = {0.5f, 0.5f, 0.5f, 0.5f};
        demo.click = 0;
    }
};

// Every position of a window that picks the centre at (0.5, 0.5).
struct Box {
    int x0, x1, y0, y1;
};

Box picking_box(int w, int h)
{
    // Inside out at first, so that the first hit sets all four bounds; with no hit the box stays
    // inverted and matches no expected one.
    Box b = {1 << 30, -(1 << 30), 1 << 30, -(1 << 30)};
    for (int y = -50; y < h + 50; ++y)
        for (int x = -50; x < w + 50; ++x) {
            demo.click = 0;
            press_pointer(demo, true, x, y);
            if (demo.click == 0)
                continue;
            b.x0 = std::min(b.x0, x);
            b.x1 = std::max(b.x1, x);
            b.y0 = std::min(b.y0, y);
            b.y1 = std::max(b.y1, y);
        }
    return b;
}

// A press picks when it is less than 20 pixels off on both axes: 400 - 19 = 381 to 400 + 19 = 419.
// In the larger window the middle lies at row 230.4, so rows 211 to 250 qualify.
TEST_F(Drag, PickBoxAroundTheMiddleOfThePreview)
{
    struct Case {
        int w, h;
        Box expected;
    };
    // At 1024 by 768 the middle falls 0.4 of a pixel off a row: forty rows pick.
    const std::vector<Case> cases = {{800, 600, {381, 419, 161, 199}}, {1024, 768, {493, 531, 211, 250}}};
    for (const Case &c : cases) {
        reset(c.w, c.h);
        const Box b = picking_box(c.w, c.h);
        EXPECT_EQ(b.x0, c.expected.x0) << c.w << "x" << c.h;
        EXPECT_EQ(b.x1, c.expected.x1) << c.w << "x" << c.h;
        EXPECT_EQ(b.y0, c.expected.y0) << c.w << "x" << c.h;
        EXPECT_EQ(b.y1, c.expected.y1) << c.w << "x" << c.h;
    }
}

TEST_F(Drag, PressesJustOutsideTheBoxPickNothing)
{
    // Each point is exactly 20 pixels off on one axis and dead on along the other.
    const std::array<std::array<int, 2>, 4> misses = {{{380, 180}, {420, 180}, {400, 160}, {400, 200}}};
    for (const auto &p : misses) {
        press_pointer(demo, true, p[0], p[1]);
        EXPECT_EQ(demo.click, 0) << p[0] << "," << p[1];
    }
}

TEST_F(Drag, FirstCentreWinsThenTheSecondIsFound)
{
    press_pointer(demo, true, 400, 180);
    EXPECT_EQ(demo.click, 1);
    // Both centres start on one spot, so the first must be moved away before a press there can
    // reach the second.
    drag_pointer(demo, 300, 100);
    press_pointer(demo, false, 300, 100);
    EXPECT_EQ(demo.click, 0);
    press_pointer(demo, true, 400, 180);
    EXPECT_EQ(demo.click, 2);
}

TEST_F(Drag, DragPutsTheCentreUnderThePointerClampedToTheField)
{
    struct Case {
        int x, y;
        float u, v;
    };
    // u is (x - 272) / 256 and v is (308 - y) / 256, each clamped to 0..1. For (300, 100) that
    // gives 28 / 256 = 0.109375 and 208 / 256 = 0.8125, which floats hold exactly, so the checks
    // can ask for equality.
    const std::vector<Case> cases = {
        {272, 308, 0.0f, 0.0f},         {528, 52, 1.0f, 1.0f},    {400, 180, 0.5f, 0.5f},
        {300, 100, 0.109375f, 0.8125f}, {0, 0, 0.0f, 1.0f},       {799, 599, 1.0f, 0.0f},
        {-300, 900, 0.0f, 0.0f},        {2000, -400, 1.0f, 1.0f}, {273, 307, 0.00390625f, 0.00390625f},
    };
    for (const Case &c : cases) {
        // Without the reset the first centre would still lie where the last case left it, and the
        // press could pick the second.
        SetUp();
        press_pointer(demo, true, 400, 180);
        ASSERT_EQ(demo.click, 1);
        drag_pointer(demo, c.x, c.y);
        EXPECT_EQ(demo.center[0], c.u) << c.x << "," << c.y;
        EXPECT_EQ(demo.center[1], c.v) << c.x << "," << c.y;
        EXPECT_EQ(demo.center[2], 0.5f);
        EXPECT_EQ(demo.center[3], 0.5f);
    }
}

TEST_F(Drag, SecondCentreMovesItsOwnPair)
{
    demo.center = {0.0f, 0.0f, 0.5f, 0.5f};
    press_pointer(demo, true, 405, 185);
    ASSERT_EQ(demo.click, 2);
    EXPECT_EQ(demo.center[2], 0.5f) << "the press does not move the centre";
    // The press was 5 pixels off the centre on both axes; the drag drops that offset and puts the
    // centre right at the pointer.
    drag_pointer(demo, 528, 308);
    EXPECT_EQ(demo.center, (std::array<float, 4>{0.0f, 0.0f, 1.0f, 0.0f}));
}

TEST_F(Drag, PressElsewhereStartsNoDrag)
{
    press_pointer(demo, true, 100, 500);
    EXPECT_EQ(demo.click, 0);
    // The pointer passes over both centres here, yet only a press can take hold of one.
    drag_pointer(demo, 400, 180);
    drag_pointer(demo, 300, 100);
    EXPECT_EQ(demo.center, (std::array<float, 4>{0.5f, 0.5f, 0.5f, 0.5f}));
}

TEST_F(Drag, SecondPressDuringADragPicksAgainAtThePointer)
{
    press_pointer(demo, true, 400, 180);
    drag_pointer(demo, 300, 100);
    press_pointer(demo, true, 300, 100);
    EXPECT_EQ(demo.click, 1) << "the held centre lies under the pointer";
    press_pointer(demo, true, 700, 500);
    EXPECT_EQ(demo.click, 0) << "a press away from both centres drops the drag";
}

TEST_F(Drag, CentreOnTheEdgeIsPickedFromOutsideThePreview)
{
    demo.center = {1.0f, 0.0f, 0.5f, 0.5f};
    // Seen at (528, 308); the preview ends there.
    press_pointer(demo, true, 547, 327);
    EXPECT_EQ(demo.click, 1);
    press_pointer(demo, true, 548, 308);
    EXPECT_EQ(demo.click, 0);
}

TEST_F(Drag, MappingFollowsTheWindowSize)
{
    reset(1024, 768);
    press_pointer(demo, true, 512, 230);
    ASSERT_EQ(demo.click, 1);
    // Preview corners at x 384..640 and, from the top, y 102.4..358.4.
    drag_pointer(demo, 384, 358);
    EXPECT_EQ(demo.center[0], 0.0f);
    // Row 358 is 0.4 of a pixel above the preview's bottom edge at 358.4, while row 102 below lies
    // just past the top edge at 102.4 and clamps to 1.
    EXPECT_EQ(demo.center[1], static_cast<float>(0.4 / 256.0));
    drag_pointer(demo, 640, 102);
    EXPECT_EQ(demo.center[0], 1.0f);
    EXPECT_EQ(demo.center[1], 1.0f);
}

// Fingers: the second finger on the same spot finds the centre the first one
// does not hold, and each moves its own; a finger holding nothing moves nothing.
TEST_F(Drag, EachFingerHoldsACentreOfItsOwn)
{
    // The last argument is the centre another finger already holds, 0 for none; that one is passed
    // over in the search.
    EXPECT_EQ(pick_free_center(demo, 400, 180, 0), 1);
    EXPECT_EQ(pick_free_center(demo, 400, 180, 1), 2);
    EXPECT_EQ(pick_free_center(demo, 400, 180, 2), 1);
    move_center(demo, 2, 528, 52);
    move_center(demo, 1, 272, 308);
    EXPECT_EQ(demo.center, (std::array<float, 4>{0.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_EQ(pick_free_center(demo, 528, 52, 1), 2);
    EXPECT_EQ(pick_free_center(demo, 528, 52, 2), 0) << "the centre there is held";
    move_center(demo, 0, 400, 180);
    EXPECT_EQ(demo.center, (std::array<float, 4>{0.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_EQ(demo.click, 0) << "fingers leave the mouse's drag alone";
}

} // namespace
