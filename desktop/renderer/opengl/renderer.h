// The OpenGL 2 renderer behind the renderer contract (core/renderer.h): its
// objects for the field make_objects is given, and the frame it draws from the plan.
#pragma once

#include "core/renderer.h"

extern const Renderer opengl2_renderer;
