// Grid indices: the triangles of the mesh over the 128 x 128 grid points.
#pragma once

#include <cstdint>
#include <span>

constexpr int kMeshIndices = 127 * 127 * 6;

// Two triangles for every quad, row by row from row 0, ascending columns.
void fill_grid_indices(std::span<uint32_t, kMeshIndices> out);
