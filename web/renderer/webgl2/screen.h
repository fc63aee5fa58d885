// The page's window passes: the preview square of the field and the grid mesh
// drawn straight from vbo, into the bound target over the plan's drawing buffer.
#pragma once

#include "core/frame.h"

// The grid's indices, the height ramp, and the mesh's and preview's programs.
void setup_mesh();
// The viewport of every window pass: the plan's whole drawing buffer.
void set_viewport(const FramePlan &plan);
// The bound target cleared to the background and its depth.
void clear_window();
// The preview square of tx.
void draw_preview(const FramePlan &plan);
void draw_mesh(const FramePlan &plan);
