// The WebGPU renderer's text pass: the key list and the status line over the
// 4-sample target, which it resolves into the canvas's texture of this frame.
#pragma once

#include "core/frame.h"
#include "web/renderer/webgpu/objects.h"

void make_text_objects(WebgpuObjects &gpu);
// The plan's text, rastered again when its lines or the density change, then
// the resolve; with `draw` false the resolve alone. With `keep` the target's
// samples are stored for a later pass, as a pass drawn by itself needs.
void encode_text(WebgpuObjects &gpu, const FramePlan &plan, bool draw = true, bool keep = false);
