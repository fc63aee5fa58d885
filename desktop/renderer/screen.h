// The window's passes of the OpenGL 2 renderer: the viewport and projection
// every pass starts from, the preview square of the field, the grid mesh drawn
// straight from vbo, and the help overlay.
#pragma once

#include <epoxy/gl.h>

// Viewport 0, 0, w, h; orthographic (one unit a pixel) when `ortho`, else the
// scene's perspective. Leaves the modelview matrix selected.
void reshape(int w, int h, bool ortho);

// Fog and the height as the ramp's texture coordinate, set once.
void setup_mesh_state();
void setup_index_buffer();
void setup_color_ramp();

// The window's framebuffer cleared to the background, with the preview square of tx.
void draw_preview();

void draw_mesh();
// draw_mesh's state around its one draw: the perspective, the mesh transform,
// ramp, height coordinate, depth test, fog and polygon mode; and back.
void mesh_state_on();
void mesh_state_off();
// The one indexed draw of the grid through ibo, from `buffer` as the vertex
// array of `components` floats a vertex.
void draw_grid(GLuint buffer, GLint components);

// The key list over the top-left corner.
void drawString(int x, int y, const char *text);
void drawHelp();
