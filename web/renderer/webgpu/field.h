// The WebGPU renderer's field pass, by each of its ways to make the vertices:
// the field into vbo (or tx alone for vertex-fetch), and tx for the preview.
#pragma once

#include "core/frame.h"
#include "core/vertices.h"
#include "web/renderer/webgpu/wgpu.h"

#include <string>

// The field's objects the window passes read. vbo holds n rows of
// `row_points` points of 4 floats: copyTextureToBuffer lays rows 256 bytes
// apart, so for n not a multiple of 16 each row ends in unused points, which
// the mesh's indices pass over.
struct FieldObjects {
    WgpuId tx = kNoObject, vbo = kNoObject, grid = kNoObject;
    int n = 0, row_points = 0;
};
const FieldObjects &field_objects();
constexpr int row_points(int n) { return (n + 15) / 16 * 16; }

// Every object of the field pass for an n x n field; false with why.
bool setup_field(int n, std::string &why);
// The plan's field pass, into the frame's command encoder.
void encode_field(const FieldPlan &plan);
VertexPathSet field_paths();
std::string field_path_skips();
