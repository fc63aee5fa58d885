// The page's text passes: the key list rastered by the browser's font into one
// texture, and the status line a quad a character from an atlas of that font.
#pragma once

#include "core/frame.h"

// Both programs and the status line's buffer; the rasters are made by the
// first frame that draws them, at its density.
void setup_text();
// The plan's key list, rastered again when its lines or the density change.
void draw_help(const FramePlan &plan);
// The plan's status line.
void draw_status(const FramePlan &plan);
