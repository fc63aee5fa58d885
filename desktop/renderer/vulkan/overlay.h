// The overlays of keys D and G (the plan's data path and times graph) in the
// window's pass, after the text, through their own blended pipeline.
#pragma once

#include "core/frame.h"
#include "desktop/renderer/vulkan/context.h"

// The overlays' cells into the slot's text buffer from `first`, the text's
// end; the end of them.
uint32_t fill_overlays(Slot &slot, const FramePlan &plan, uint32_t first);
// Drawn from the cells after slot.text_cells, each in its colour.
void draw_overlays(VkCommandBuffer c, const FramePlan &plan, const Slot &slot);
