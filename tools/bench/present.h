// The clear-and-present frame, one on each API: the preview pass with its
// square drawn to nothing, so the window's clear alone, then the swap or the
// present and the wait for the X server. What it costs is the API's and the
// driver's way to a shown picture, the same for every kind of frame.
#pragma once

#include "core/frame.h"

inline void clear_only(FramePlan &plan) { plan.preview.fill(plan.preview[0]); }

// The figures' file in the bench's folder: one row a configuration.
constexpr const char *kPresentColumns = "grid,size,state,api,frames,median_ms,p25_ms,p75_ms";
