// The OpenGL 2 renderer's data in one struct, as a backend keeps it: the
// renderer's facts, the field's size and logo, and every graphics object the
// passes and the ways to make the vertices use, under the names they use.
#pragma once

#include "core/cpu_field.h"
#include "core/png_decode.h"
#include "core/report.h"
#include "core/vertices.h"

#include <epoxy/gl.h>

#include <array>
#include <string>
#include <vector>

struct OpenGL2Data {
    // The field is n x n points, as make_objects was asked; the logo as the
    // platform decoded it, kept alive by the platform while the objects live.
    int n = 0;
    const DecodedImage *logo_image = nullptr;

    // Renderer facts, filled once by the capability check.
    float glCoreVersion = 0.0f;
    std::array<ExtensionRow, kExtensionRows> extension = kExtensionTable;

    // The frame's objects, made by make_objects and never deleted; 0, the GL's
    // name for none, until then.
    GLuint fb = 0, rb = 0, tx = 0, vbo = 0, ibo = 0, hmap = 0, atanmap = 0, logo = 0;
    GLhandleARB ripple_vs = 0, ripple_fs = 0, ripple_pr = 0;
    GLhandleARB blue_fs = 0, blue_pr = 0;
    std::array<GLuint, 3> dlist = {0, 0, 0};

    // The ways to make the vertices: which run, which are made, and why not the others.
    std::array<std::string, kVertexPaths> problems;
    VertexPathSet runnable = path_bit(VertexPath::readback);
    VertexPathSet made = path_bit(VertexPath::readback);
    // Their objects, made on first use by prepare_path.
    CpuField cpu_field;
    std::vector<float> cpu_texels;      // one frame of cpu or cpu-threads
    GLuint grid = 0;                    // vertex-fetch, feedback: texel coordinates of every grid point
    GLhandleARB fetch_pr = 0;           // GLSL 1.10 through the ARB shader objects
    GLuint feedback_pr = 0;             // GLSL 1.30 for OpenGL 3.0's transform feedback
    GLuint compute_pr = 0;              // GLSL 4.30 for OpenGL 4.3's compute shaders
    GLuint ring_fb = 0, ring_depth = 0; // feedback, compute: the rings' nearest depth
};

// The renderer's one data struct.
OpenGL2Data &gl2();

// The float flag: the last row of the table.
bool float_formats();
