// Helpers for the in-process GPU tests: the system's own start-up on a real
// context, frames, and read-backs of its buffers and of the window.
#pragma once

#include "core/animation.h"
#include "core/state.h"
#include "desktop/renderer/opengl/objects.h"
#include "desktop/renderer/opengl/renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

// Creates the window and runs initGL once per process.
class GlEnvironment : public testing::Environment
{
  public:
    void SetUp() override;
};

// ctest runs each test case in a process of its own, and a whole binary runs them
// one after another in one process. So that each finds what initGL left, the demo
// state, the callbacks and the window's size are
// put back after every test; GL state that a test leaves changed is reported and
// fails the run (gl_state_leaked).
class DemoStateGuard : public testing::EmptyTestEventListener
{
  public:
    void OnTestStart(const testing::TestInfo &) override;
    void OnTestEnd(const testing::TestInfo &) override;
};
bool gl_state_leaked();

// Stdout printed by initGL, captured by GlEnvironment.
const std::string &startup_output();

// glGetIntegerv of one value.
GLint gl_integer(GLenum what);

// The ring angles of the demo state as one value.
inline RingAngles current_ring_angles() { return {demo.rot1, demo.rot2}; }
inline void set_ring_angles(RingAngles a)
{
    demo.rot1 = a.rot1;
    demo.rot2 = a.rot2;
}

// One call of the display callback.
void run_frame();

// The 16384 vertices of vbo (x, y, z, w each), read back with glGetBufferSubData.
std::vector<std::array<float, 4>> read_vbo();

// RGB of the window's back or front buffer at (x, y), counted from the bottom-left.
struct Rgb {
    float r, g, b;
};
Rgb read_window_pixel(int x, int y);
std::vector<unsigned char> read_window_rgb(); // winwide x winhigh x 3, bottom row first

// The window's pixels of one display() call exactly as it drew them, read just
// before its buffer swap: after the swap the 4-sample window's back buffer is
// undefined and, on llvmpipe under Xvfb, its front buffer reads black.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb; // bottom row first, 3 bytes a pixel
    const unsigned char *at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};
Picture run_frame_picture();

// Resizes the window, waits until it has the size, and records the size as the
// reshape callback does.
void resize_window(int w, int h);
