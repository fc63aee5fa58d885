// Leaving full screen on a real freeglut window with no window manager, where
// freeglut itself puts back the size from before full screen.
#include "app/projection.h"
#include "input/keyboard.h"
#include "tests/support/gl_helpers.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Handles the window's events, with the program's reshape callback, until `done`
// holds or a few seconds have passed; then a little longer, for late events.
template <typename Done>
bool events_until(Done done)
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
    return glutGet(GLUT_WINDOW_WIDTH) == w && glutGet(GLUT_WINDOW_HEIGHT) == h && winwide == w && winhigh == h;
}

TEST(WindowMode, LeavingFreeglutsFullScreenEndsAt800By600)
{
    resize_window(500, 400);
    // Full screen as freeglut makes it, which it leaves by restoring 500 by 400.
    fullscreen = 1;
    glutFullScreen();
    const int sw = glutGet(GLUT_SCREEN_WIDTH), sh = glutGet(GLUT_SCREEN_HEIGHT);
    ASSERT_TRUE(events_until([&] { return window_is(sw, sh); }));
    key('f', 0, 0);
    EXPECT_TRUE(events_until([] { return window_is(800, 600); }))
        << glutGet(GLUT_WINDOW_WIDTH) << "x" << glutGet(GLUT_WINDOW_HEIGHT);
    // Once there, a later resize is the user's and stays.
    resize_window(640, 480);
    EXPECT_TRUE(events_until([] { return window_is(640, 480); }));
}

} // namespace
