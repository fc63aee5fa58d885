// Grid mesh: the height field drawn as a tilted, fogged, height-coloured surface
// straight from the transfer buffer.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <span>

constexpr int kMeshIndices = 127 * 127 * 6;

// Two triangles for every quad, row by row from row 0, ascending columns.
void fill_grid_indices(std::span<uint32_t, kMeshIndices> out);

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
