// The OpenGL 2 renderer's facts about the renderer and its graphics objects,
// under the names every pass uses.
#pragma once

#include "core/report.h"

#include <epoxy/gl.h>

#include <array>

// Renderer facts, filled once by the capability check.
extern float glCoreVersion;
extern std::array<ExtensionRow, kExtensionRows> extension;
// The float flag: the last row of the table.
bool float_formats();

// Graphics objects, made once during initGL and never deleted.
extern GLuint fb, rb, tx, vbo, ibo, hmap, atanmap, logo;
extern GLhandleARB ripple_vs, ripple_fs, ripple_pr;
extern GLhandleARB blue_fs, blue_pr;
extern std::array<GLuint, 3> dlist;
