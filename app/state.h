// Program-wide state of the desktop program: the shared demo state, and the
// renderer facts and graphics-object names of its OpenGL 2 renderer.
#pragma once

#include "common/state.h"

#include <epoxy/gl.h>

#include <array>
#include <cstdint>

// Renderer facts, filled once by the capability check.
struct ExtensionRow {
    const char *name;
    float version;     // core version that implies the feature; 0: only the name counts
    uint8_t supported; // result of the check
};
constexpr int kExtensionRows = 9;
extern float glCoreVersion;
extern std::array<ExtensionRow, kExtensionRows> extension;
// The float flag: the last row of the table.
bool float_formats();

// Graphics objects, made once during initGL and never deleted.
extern GLuint fb, rb, tx, vbo, ibo, hmap, atanmap, logo;
extern GLhandleARB ripple_vs, ripple_fs, ripple_pr;
extern GLhandleARB blue_fs, blue_pr;
extern std::array<GLuint, 3> dlist;
