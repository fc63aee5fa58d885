// The CPU route: the height field computed on the processor in single
// precision from the same formulas, logo, angle map and rings as the shaders.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

struct CpuField {
    int n = 0;                // the field is n x n
    std::vector<float> angle; // the angle map, n x n
    uint32_t logo_width = 0, logo_height = 0;
    std::vector<float> logo_red; // premultiplied red in 0..1, top row first; empty without a logo
    std::array<std::vector<std::array<float, 3>>, 3> ring_triangles; // object space, three vertices each
    std::vector<float> depth;                                        // scratch of the ring rasteriser, n x n
};

// Reads the logo file and captures the rings' triangles from their display
// lists (feedback mode); needs the context and initGL's objects.
void setup_cpu_field(CpuField &field, int n, const char *logo_path);

// This frame's texels (x, y, z, w) of rows [row_begin, row_end), from the demo
// state: its tunables, centres and ripple phase and, when rings are on, its ring
// angles. `out` holds the whole field, row by row from row 0; bands of rows may
// be computed at the same time on different threads.
void compute_cpu_field(CpuField &field, std::span<float> out, int row_begin, int row_end);
