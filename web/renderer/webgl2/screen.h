// The WebGL 2 renderer's window passes: the preview square of the field and
// the grid mesh drawn straight from vbo, into the bound target over the plan's
// drawing buffer; each returns with no buffer, program or texture bound.
#pragma once

#include "core/frame.h"
#include "web/renderer/webgl2/objects.h"

// The grid's indices, the height ramp, and the mesh's and preview's programs.
void make_screen_objects(Webgl2Objects &gl);
// The viewport of every window pass: the plan's whole drawing buffer.
void set_viewport(const FramePlan &plan);
// The bound target cleared to the plan's background and its depth.
void clear_window(const FramePlan &plan);
// The preview square of tx.
void draw_preview(Webgl2Objects &gl, const FramePlan &plan);
void draw_mesh(const Webgl2Objects &gl, const FramePlan &plan);
