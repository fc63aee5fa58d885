// Grid indices: the triangles of the mesh over the n x n grid points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// (n - 1)^2 quads of two triangles each.
constexpr size_t grid_index_count(int n) { return static_cast<size_t>(n - 1) * static_cast<size_t>(n - 1) * 6; }

// Two triangles for every quad, row by row from row 0, ascending columns.
// `out` holds grid_index_count(n) indices.
void fill_grid_indices(int n, std::span<uint32_t> out);
