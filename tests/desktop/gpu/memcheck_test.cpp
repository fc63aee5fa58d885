// A few hundred frames through every pass and every callback: run natively with
// the GPU tests, and under valgrind's memcheck by `make memcheck`. Under memcheck
// the mesh costs seconds a frame, so it is drawn in a few short stretches only.
#include "core/state.h"
#include "desktop/platform/input.h"
#include "desktop/platform/startup.h"
#include "desktop/renderer/opengl/objects.h"
#include "desktop/renderer/opengl/renderer.h"
#include "desktop/renderer/opengl/screen.h"
#include "tests/desktop/support/gl_helpers.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

namespace
{

constexpr int kFrames = 300;

struct Step {
    int frame; // the step comes before this frame
    void (*act)();
};

void centre_pointer(int state)
{
    mouse(GLUT_LEFT_BUTTON, state, demo.winwide / 2, static_cast<int>(demo.winhigh * 0.3));
}

const Step kScript[] = {
    {10, [] { key('r', 0, 0); }}, // rings into the mesh
    {20, [] { key('w', 0, 0); }}, // wireframe
    {30,
     [] {
         key('w', 0, 0);
         key('m', 0, 0); // from here on mostly the preview alone
     }},
    {40,
     [] {
         for (unsigned char k : {'}', '{', '{', ']', ']', '[', '\'', ';', ';', '.', '.', ','})
             key(k, 0, 0);
         specialkey(GLUT_KEY_UP, 0, 0);
         specialkey(GLUT_KEY_DOWN, 0, 0);
         specialkey(GLUT_KEY_DOWN, 0, 0);
     }},
    {50, [] { centre_pointer(GLUT_DOWN); }},
    {55, [] { motion(demo.winwide / 2 + 20, static_cast<int>(demo.winhigh * 0.3) - 10); }},
    {56, [] { motion(-5000, 9000); }},
    {60, [] { centre_pointer(GLUT_UP); }},
    {70, [] { glutReshapeWindow(96, 72); }},
    {80, [] { reshapeGLUT(96, 0); }},
    {90, [] { reshapeGLUT(96, 72); }},
    {100, [] { key('h', 0, 0); }},
    {110, [] { key('r', 0, 0); }},
    {120, [] { key('f', 0, 0); }}, // full screen
    {140, [] { key('f', 0, 0); }}, // and back to 800 by 600
    {150, [] { glutReshapeWindow(64, 48); }},
    {160,
     [] {
         key('h', 0, 0);
         key('m', 0, 0); // the mesh again, with all that changed
     }},
    {170, [] { key('m', 0, 0); }},
    {200, [] { key('r', 0, 0); }},
};

void no_drawing() {}

} // namespace

TEST(Memcheck, EveryPassForAFewHundredFrames)
{
    glutReshapeFunc(reshapeGLUT);
    glutDisplayFunc(no_drawing);
    // A small window: much of a frame's cost under memcheck is its pixels.
    resize_window(64, 48);
    size_t next = 0;
    for (int f = 0; f < kFrames; ++f) {
        for (; next < std::size(kScript) && kScript[next].frame == f; ++next)
            kScript[next].act();
        glutMainLoopEvent();
        run_frame();
    }
    EXPECT_EQ(next, std::size(kScript));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
