// Geometry a renderer without display lists or polygon mode makes on the
// processor: the rings' tori and the grid's edges.
#pragma once

#include "core/grid.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

struct TorusMesh {
    std::vector<float> positions;  // x, y, z a vertex
    std::vector<uint16_t> indices; // triangles
};

// A torus about the z axis through the origin: the tube of radius `inner` round
// the circle of radius `outer`, in `sides` steps round the tube and `segments`
// round the circle.
TorusMesh make_torus(double inner, double outer, int sides, int segments);

// The three edges of every grid triangle as line pairs, in the triangles' order:
// what the desktop's line polygon mode draws. `out` holds twice as many
// indices as `triangles`.
void fill_grid_line_indices(std::span<const uint32_t> triangles, std::span<uint32_t> out);

// The torus's triangles one vertex after another, for the field made on the processor.
std::vector<std::array<float, 3>> torus_triangles(const TorusMesh &t);
