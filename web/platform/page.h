// What the page's platform shares with its test probe: the renderer it draws
// with, and the plan of the frame it would draw for a state.
#pragma once

#include "core/frame.h"
#include "core/renderer.h"
#include "core/state.h"

const Renderer &page_renderer();
// True in the bench's floor page: after the first frame the demo stands still
// and its field is not made again, the frame's cost without the field pass.
bool page_keeps_field();
// The picture the page made its renderer's objects with, decoded once.
const DecodedImage &page_logo();
// The core's plan at the canvas's drawing buffer and density, for the renderer
// the page draws with.
FramePlan plan_page_frame(const DemoState &state);
void plan_page_frame(FramePlan &plan, const DemoState &state);
