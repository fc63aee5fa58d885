// The WebGL 2 renderer's text passes: the key list rastered by the browser's
// font into one texture, and the status line a quad a character from an atlas
// of that font, in the plan's text colour.
#pragma once

#include "core/frame.h"
#include "web/renderer/webgl2/objects.h"

// Both programs and the status line's buffer; the rasters are made by the
// first frame that draws them, at its density.
void make_text_objects(Webgl2Objects &gl);
// The plan's key list, rastered again when its lines or the density change.
void draw_help(Webgl2Objects &gl, const FramePlan &plan);
// The plan's status line.
void draw_status(Webgl2Objects &gl, const FramePlan &plan);
// The plan's overlays of keys D and G: their boxes blended, then their texts
// from the status line's atlas, each in its colour.
void draw_overlays(Webgl2Objects &gl, const FramePlan &plan);
