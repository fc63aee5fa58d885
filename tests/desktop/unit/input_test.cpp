// The GLUT glue of the keys and the pointer: what freeglut hands the callbacks
// beyond the key or the position, and the keys it has that the demo has not.
#include "core/state.h"
#include "desktop/platform/input.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

namespace
{

// Calls key, specialkey, mouse and motion directly, as freeglut would, and reads what they did
// from the global demo they all share. That state outlives a test, so it is set back to a default
// DemoState before and after each one, and no test depends on which ran before it.
class Glue : public testing::Test
{
  protected:
    void SetUp() override { demo = DemoState{}; }
    void TearDown() override { demo = DemoState{}; }
};

TEST_F(Glue, OtherSpecialKeysChangeNothing)
{
    const DemoState before = demo;
    const int specials[] = {GLUT_KEY_LEFT,    GLUT_KEY_RIGHT,     GLUT_KEY_F1,   GLUT_KEY_F5,  GLUT_KEY_F12,
                            GLUT_KEY_PAGE_UP, GLUT_KEY_PAGE_DOWN, GLUT_KEY_HOME, GLUT_KEY_END, GLUT_KEY_INSERT};
    for (int k : specials) {
        specialkey(k, 0, 0);
        EXPECT_EQ(demo.tilt, before.tilt) << "special key " << k;
        EXPECT_EQ(demo.ripple_freq, before.ripple_freq) << "special key " << k;
        EXPECT_EQ(demo.help, before.help) << "special key " << k;
    }
}

TEST_F(Glue, PointerPositionHasNoEffectOnKeys)
{
    key('}', 400, 180);
    key('[', -5000, 9000);
    specialkey(GLUT_KEY_UP, 272, 52);
    specialkey(GLUT_KEY_DOWN, 0, 0);
    specialkey(GLUT_KEY_UP, 0, 0);
    EXPECT_EQ(demo.ripple_freq, 31.0f);
    EXPECT_EQ(demo.ripple_scale, 0x1.333334p-5f);
    EXPECT_EQ(demo.tilt, -62.0f);
}

TEST_F(Glue, AnyButtonPicksAndAnyReleaseEndsTheDrag)
{
    for (int button : {GLUT_LEFT_BUTTON, GLUT_MIDDLE_BUTTON, GLUT_RIGHT_BUTTON, 3, 7}) {
        // Each button needs a fresh state: the pass before left the centre at 0.25, which would
        // fail the check for 0.5 below.
        SetUp();
        mouse(button, GLUT_DOWN, 410, 180);
        EXPECT_EQ(demo.click, 1) << button;
        EXPECT_EQ(demo.center[0], 0.5f) << "picked without moving";
        // The position counts within a 256-pixel square whose top left is (272, 52), with y
        // upward: (336 - 272) / 256 = 0.25 and (308 - 244) / 256 = 0.25.
        motion(336, 244);
        EXPECT_EQ(demo.center[0], 0.25f);
        EXPECT_EQ(demo.center[1], 0.25f);
        mouse(button == GLUT_LEFT_BUTTON ? GLUT_RIGHT_BUTTON : GLUT_LEFT_BUTTON, GLUT_UP, 336, 244);
        EXPECT_EQ(demo.click, 0) << "a release of another button ends it too";
        motion(500, 100);
        EXPECT_EQ(demo.center[0], 0.25f);
        EXPECT_EQ(demo.center[1], 0.25f);
    }
}

} // namespace
