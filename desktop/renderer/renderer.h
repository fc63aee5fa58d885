// The OpenGL 2 renderer: its renderer facts and graphics objects, the one-time
// set-up and one frame. It reads the demo state and never advances it.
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

// The fifteen steps of the one-time initialisation, for a field of
// demo.fieldsize. Ends the process with a failure status when the renderer
// lacks a feature or the field's objects cannot be made.
void initGL();

// How a frame's vertices come into being, and how the mesh draws them: the
// program's own pair is renderheightfield and draw_mesh; the bench swaps in others.
struct FramePasses {
    void (*field)();
    void (*mesh)();
};

// One frame in its order: the field into vbo, the preview, the mesh while it is
// on, the help while it is on. The buffers are not swapped.
void render_frame(const FramePasses &passes);
// The same with the program's own passes.
void render_frame();
