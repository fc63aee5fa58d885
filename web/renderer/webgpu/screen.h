// The WebGPU renderer's window passes, in one 4-sample pass resolved into the
// canvas: the preview square of tx, the mesh drawn from vbo (or from tx by
// vertex-fetch) with the height ramp and fog, the key list and the status line.
#pragma once

#include "core/frame.h"

#include <string>

bool setup_screen(int n, std::string &why);
// The window pass of the plan into the canvas's texture of this frame.
void encode_window(const FramePlan &plan);
// The window pass, cleared, with the passes up to and including `last` alone.
void encode_window_until(const FramePlan &plan, FramePass last);
