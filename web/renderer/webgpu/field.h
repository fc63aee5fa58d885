// The WebGPU renderer's field pass, by each of its ways to make the vertices:
// the field into vbo (or tx alone for vertex-fetch), and tx for the preview.
#pragma once

#include "core/frame.h"
#include "core/vertices.h"
#include "web/renderer/webgpu/objects.h"

#include <string>

// Every object of the field pass for gpu.n and gpu.logo_image; a failure shows
// in the device's error scopes.
void make_field_objects(WebgpuObjects &gpu);
// The plan's field pass, into the frame's command encoder.
void encode_field(WebgpuObjects &gpu, const FieldPlan &plan);
VertexPathSet field_paths();
std::string field_path_skips();
// Why p does not run here; empty when it does.
std::string field_path_line(VertexPath p);
