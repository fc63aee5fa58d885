// The window's passes of the OpenGL 2 renderer: the preview square of the field,
// the grid mesh drawn straight from vbo, and the key list and status line, each
// from the frame plan's matrices loaded into the fixed-function stacks.
#pragma once

#include "core/frame.h"
#include "core/matrix.h"

#include <epoxy/gl.h>

// Viewport 0, 0, w, h with `projection` loaded; the modelview matrix is selected
// after. Every pass starts from it.
void set_view(int w, int h, const Mat4 &projection);

void setup_index_buffer();
void setup_color_ramp();

// The window's framebuffer cleared to the background, with the preview square of tx.
void draw_preview(const FramePlan &plan);

void draw_mesh(const FramePlan &plan);
// draw_mesh's state around its one draw: the perspective, the mesh transform,
// ramp, height coordinate, depth test, fog and polygon mode; and back to
// nothing bound or enabled.
void mesh_state_on(const FramePlan &plan);
void mesh_state_off();
// The one indexed draw of the n x n grid through ibo, from `buffer` as the
// vertex array of `components` floats a vertex.
void draw_grid(GLuint buffer, GLint components, int n);

// One line of text in `color`, its baseline starting at (x, y), over a window
// whose projection is `projection`.
void drawString(const TextLine &line, const Mat4 &projection, const std::array<float, 4> &color);
// The key list while the help is on, and the status line's rows on their box
// (where the plan has one) while it is shown.
void draw_text(const FramePlan &plan);
