// Grid mesh: the height field drawn as a tilted, fogged, height-coloured surface
// straight from the transfer buffer.
#pragma once

#include "common/grid.h"

#include <epoxy/gl.h>

void setup_mesh_state(); // fog and the height texture coordinate
void setup_index_buffer();
void setup_color_ramp();
void draw_mesh();
// draw_mesh's state around its one draw: the perspective, the mesh transform,
// ramp, height coordinate, depth test, fog and polygon mode; and back.
void mesh_state_on();
void mesh_state_off();
// The one indexed draw of the grid through ibo, from `buffer` as the vertex
// array of `components` floats a vertex.
void draw_grid(GLuint buffer, GLint components);
