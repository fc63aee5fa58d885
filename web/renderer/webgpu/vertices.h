// The WebGPU renderer's field pass by each of its ways to make the vertices:
// the field into vbo (or tx alone for vertex-fetch), and tx for the preview.
#pragma once

#include "core/frame.h"
#include "core/vertices.h"
#include "web/renderer/webgpu/objects.h"
#include "web/renderer/webgpu/path_needs.h"

#include <string>

// The plan's field pass, into the frame's command encoder.
void encode_field(WebgpuObjects &gpu, const FieldPlan &plan);
// The paths this renderer runs, among those WebGPU has; every path's objects
// are made with the device, or the renderer does not start.
VertexPathSet field_paths();
std::string field_path_skips();
// Why p does not run here; empty when it does.
std::string field_path_line(VertexPath p);
