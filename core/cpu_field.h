// The field computed on the processor: ripples, logo relief, twirl and a small
// depth-buffered rasteriser for the rings, in single precision from the same
// formulas, logo and angle map as the shaders.
#pragma once

#include "core/frame.h"
#include "core/png_decode.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// The three rings' triangles in object space, three vertices each; a front end
// takes them from its own ring geometry.
using RingTriangles = std::array<std::vector<std::array<float, 3>>, 3>;

struct CpuField {
    int n = 0;                // the field is n x n
    std::vector<float> angle; // the angle map, n x n
    uint32_t logo_width = 0, logo_height = 0;
    std::vector<uint8_t> logo_red; // premultiplied red, top row first; empty without a logo
    RingTriangles ring_triangles;
    std::vector<float> depth; // scratch of the ring rasteriser, n x n
    // Set before setup_cpu_field for a renderer whose field is 8-bit: the angle
    // map as an 8-bit texture holds it, the texels as an 8-bit target stores them.
    bool angle_8bit = false, texels_8bit = false;
    // Set for a GL whose texture unit filters the 8-bit logo in 8.8 fixed point
    // (Mesa's llvmpipe): weights in steps of 1/256, every lerp rounded to 8 bits.
    // Otherwise the logo is filtered in single precision (ANGLE on SwiftShader).
    bool logo_fixed_point = false;
};

// An n x n field with the logo's red channel (none when `logo` is null or
// holds no pixels, as where the renderer samples no logo) and the rings.
void setup_cpu_field(CpuField &field, int n, const DecodedImage *logo, RingTriangles rings);

// This frame's texels (x, y, z, w) of rows [row_begin, row_end), from the
// plan's tunables, centres and ripple phase and, when rings are on, its ring
// transforms. `out` holds the whole field, row by row from row 0; bands of rows may
// be computed at the same time on different threads.
void compute_cpu_field(CpuField &field, const FieldPlan &plan, std::span<float> out, int row_begin, int row_end);
