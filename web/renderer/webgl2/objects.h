// The WebGL 2 renderer's objects in one struct, handed to every pass: made by
// make_objects for one field size, made again whole after a lost context.
#pragma once

#include "core/cpu_field.h"
#include "core/frame.h"
#include "core/png_decode.h"
#include "web/renderer/webgl2/timing.h"

#include <GLES3/gl3.h>

#include <array>
#include <vector>

struct Webgl2Objects {
    // The field's size and the logo the objects were made for; the logo is the
    // platform's, decoded once, and outlives them.
    int n = 0;
    const DecodedImage *logo_image = nullptr;
    // The height field's texel format: 32-bit floats, or 8 bits a channel where
    // the renderer cannot draw into float colour targets.
    bool float_target = false;

    // The field pass: target, transfer buffer, its inputs and programs.
    GLuint fb = 0, rb = 0, tx = 0, vbo = 0, atanmap = 0, logo = 0, quad_vbo = 0;
    GLuint ripple_pr = 0, blue_pr = 0;
    struct Ring {
        GLuint vertices = 0, indices = 0;
        GLsizei count = 0;
    };
    std::array<Ring, 3> rings{};

    // The vertex paths: the grid's points, the programs (0 where they do not
    // build), the rings' depth target, the processor's field.
    GLuint grid = 0, fetch_pr = 0, feedback_pr = 0, ring_fb = 0, ring_depth = 0;
    CpuField cpu_field;
    std::vector<float> cpu_texels;
    std::vector<unsigned char> cpu_bytes;

    // The window's passes: the mesh's indices and ramp, the preview's corners.
    GLuint ibo = 0, lines_ibo = 0, hmap = 0, mesh_pr = 0, preview_pr = 0, preview_vbo = 0;
    // What preview_vbo holds: the corners move only with the window.
    std::array<float, 16> preview_uploaded{};

    // The text: the key list's raster and the status line's atlas, with what
    // they hold (the lines, and the density of their pixels), and the status
    // line's box.
    GLuint glyphs = 0, atlas = 0, status_vbo = 0, text_pr = 0, status_pr = 0, status_box_pr = 0;
    std::vector<TextLine> glyphs_lines;
    float glyphs_density = 0.0f, atlas_density = 0.0f;

    // The 4-sample target the window's passes draw into, at its size.
    GLuint msaa_fb = 0, msaa_color = 0, msaa_depth = 0;
    int msaa_wide = 0, msaa_high = 0;

    // The passes' queries and the medians; kept through a lost context.
    Webgl2Timing timing;
};

// The renderer's one set, for the tests' probe of its field.
const Webgl2Objects &webgl2_objects();
