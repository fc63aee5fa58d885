// The WebGPU renderer's preview and mesh passes, each a render pass of its own
// into the 4-sample target at the plan's drawing buffer's size: the preview
// square of tx, and the mesh drawn from vbo (or from tx by vertex-fetch) with
// the height ramp and fog.
#pragma once

#include "core/frame.h"
#include "web/renderer/webgpu/objects.h"
#include "web/renderer/webgpu/wgpu.h"

#include <string>

// After make_field_objects.
void make_screen_objects(WebgpuObjects &gpu);
// A pipeline into the 4-sample target, tested against a depth target of
// `depth` (none for no_format); with `over`, blended over it by alpha.
WgpuId window_pipeline(const std::string &wgsl, const char *label, WgpuVertex vertex, unsigned stride,
                       WgpuTopology topology, WgpuFormat depth, bool over = false);
// The 4-sample target at the plan's drawing buffer's size; false for an empty
// buffer, where the window's passes draw nothing.
bool ensure_msaa_target(WebgpuObjects &gpu, const FramePlan &plan);
// The target cleared to the plan's background, the preview drawn.
void encode_preview(WebgpuObjects &gpu, const FramePlan &plan);
// The mesh over the target, with a depth of its own; nothing when the plan's mesh is off.
void encode_mesh(WebgpuObjects &gpu, const FramePlan &plan);
