// The GLUT glue of the keys and the pointer: what freeglut hands the callbacks
// beyond the key or the position, and the keys it has that the demo has not;
// and the platform's line of a way out of V's skips.
#include "core/state.h"
#include "desktop/platform/input.h"
#include "desktop/platform/program.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

namespace
{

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
        SetUp();
        mouse(button, GLUT_DOWN, 410, 180);
        EXPECT_EQ(demo.click, 1) << button;
        EXPECT_EQ(demo.center[0], 0.5f) << "picked without moving";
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

// A way's own line out of V's skips, for --vertices on a renderer that says why
// only there: the first, a middle and the last of the joined lines.
TEST(SkippedPathLine, IsTheWaysOwnLineOfTheSkips)
{
    std::array<std::string, kVertexPaths> problems{};
    problems[static_cast<size_t>(VertexPath::cpu)] = "cpu needs a thing";
    problems[static_cast<size_t>(VertexPath::feedback)] = "feedback needs transform feedback";
    problems[static_cast<size_t>(VertexPath::compute)] = "compute needs a compute queue";
    const std::string skips = path_skips("renderer", problems);
    EXPECT_EQ(skipped_path_line(skips, VertexPath::cpu), "cpu needs a thing");
    EXPECT_EQ(skipped_path_line(skips, VertexPath::feedback), "feedback needs transform feedback");
    EXPECT_EQ(skipped_path_line(skips, VertexPath::compute), "compute needs a compute queue");
    // cpu-threads is not cpu's line, though its name starts with cpu.
    EXPECT_EQ(skipped_path_line(skips, VertexPath::cpu_threads), skips);
    EXPECT_EQ(skipped_path_line("", VertexPath::feedback), "");
}
