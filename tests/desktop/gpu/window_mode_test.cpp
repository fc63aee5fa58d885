// F on a real freeglut window with no window manager: presses handled before
// any of the window's events end in the state of the last one.
#include "core/state.h"
#include "desktop/platform/input.h"
#include "desktop/platform/startup.h"
#include "desktop/renderer/opengl/screen.h"
#include "tests/desktop/support/gl_helpers.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{

// Handles the window's events, with the program's reshape callback, until `done`
// holds or a few seconds have passed; then a little longer, for late events.
template <typename Done> bool events_until(Done done)
{
    glutReshapeFunc(reshapeGLUT);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < end) {
        glutMainLoopEvent();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (int i = 0; i < 60; ++i) {
        glutMainLoopEvent();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

bool window_is(int w, int h)
{
    return glutGet(GLUT_WINDOW_WIDTH) == w && glutGet(GLUT_WINDOW_HEIGHT) == h && demo.winwide == w &&
           demo.winhigh == h;
}

TEST(WindowMode, PressesReadInOneGoEndInTheStateOfTheLast)
{
    resize_window(500, 400);
    ASSERT_EQ(demo.fullscreen, 0);
    const int sw = glutGet(GLUT_SCREEN_WIDTH), sh = glutGet(GLUT_SCREEN_HEIGHT);
    struct Case {
        int presses;
        bool full;
    };
    for (const Case c : {Case{3, true}, Case{1, false}, Case{2, false}, Case{1, true}, Case{2, true}, Case{3, false}}) {
        for (int i = 0; i < c.presses; ++i)
            key('f', 0, 0);
        EXPECT_EQ(demo.fullscreen, c.full ? 1 : 0);
        if (c.full)
            EXPECT_TRUE(events_until([&] { return window_is(sw, sh); })) << c.presses;
        else
            EXPECT_TRUE(events_until([] { return window_is(800, 600); })) << c.presses;
    }
    // Once back, a later resize is the user's and stays.
    resize_window(640, 480);
    EXPECT_TRUE(events_until([] { return window_is(640, 480); }));
}

} // namespace
