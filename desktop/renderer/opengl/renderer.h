// The OpenGL 2 renderer behind the renderer contract (core/renderer.h): its
// objects for the field make_objects is given, and the frame it draws from the plan.
#pragma once

#include "core/renderer.h"

// What start takes: the window whose OpenGL context (double-buffered, with a
// depth buffer, 4 samples where the window system has them) is current on the
// calling thread for the renderer's life, and the swap that shows its back
// buffer, which present calls. A null swap_buffers presents nothing (a test's
// or a bench's own window).
struct OpenglSurface {
    void (*swap_buffers)() = nullptr;
};

extern const Renderer opengl2_renderer;
