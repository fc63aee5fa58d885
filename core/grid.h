// Grid indices: the triangles of the mesh over the n x n grid points, and the
// sizes of field the program takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The window's --grid and the page's ?grid= take a field of N by N points in this range.
constexpr int kMinGrid = 16;
constexpr int kMaxGrid = 2048;

// A whole decimal number from kMinGrid to kMaxGrid, digits only; -1 for anything else.
int parse_grid(std::string_view text);
// "from 16 to 2048", as the messages about a wrong size say it.
std::string grid_range_text();

// (n - 1)^2 quads of two triangles each.
constexpr size_t grid_index_count(int n) { return static_cast<size_t>(n - 1) * static_cast<size_t>(n - 1) * 6; }

// Two triangles for every quad, row by row from row 0, ascending columns.
// `out` holds grid_index_count(n) indices.
void fill_grid_indices(int n, std::span<uint32_t> out);
