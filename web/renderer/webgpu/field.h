// The WebGPU renderer's field pass: the ripple pass into tx and the rings
// stamped over it, the objects every way to make the vertices reads, and the
// copies between vbo and tx.
#pragma once

#include "core/frame.h"
#include "web/renderer/webgpu/objects.h"

// The compute shader's workgroups are kComputeGroup x kComputeGroup points (its workgroup_size).
constexpr int kComputeGroup = 8;

// Every object of the field pass for gpu.n and gpu.logo_image, the compute
// path's and the processor's among them; a failure shows in the device's error scopes.
void make_field_objects(WebgpuObjects &gpu);
// The ripple uniforms of the plan into their buffer, for this frame's passes.
void write_ripple_uniforms(const WebgpuObjects &gpu, const FieldPlan &plan);
// Ripples and rings into tx, each a render pass.
void draw_heightfield(const WebgpuObjects &gpu, const FieldPlan &plan);
// The rings into the bound pass: their heights into tx's blue, or their depth alone.
void draw_rings(const WebgpuObjects &gpu, const FieldPlan &plan, bool depth_only);
// vbo's rows, row_points points of 16 bytes.
unsigned row_bytes(const WebgpuObjects &gpu);
// tx filled from vbo on the device, for the preview of a field made into vbo.
void preview_from_vbo(const WebgpuObjects &gpu);
