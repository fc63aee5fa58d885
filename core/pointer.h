// Pointer mapping: window positions to the preview square, picking a ripple
// centre there and dragging it, apart from the window system that delivers them.
#pragma once

#include "core/state.h"

struct PreviewPoint {
    double px; // pixels right of the preview square's left edge
    double py; // pixels above its bottom edge
};

// Window position (origin top-left, y down) to preview pixels, in double precision.
PreviewPoint pointer_to_preview(int winwide, int winhigh, int x, int y);

// 1 or 2 for the first centre whose pick box holds the point, else 0.
int pick_center(const float center[4], PreviewPoint p);

// Field coordinate of a preview pixel, narrowed to float and clamped to 0..1.
float preview_to_field(double p);

// A button went down (`down`) or up at window position x, y: picks the centre
// to drag, or lets it go.
void press_pointer(DemoState &state, bool down, int x, int y);
// The pointer moved with a button held: the picked centre follows it.
void drag_pointer(DemoState &state, int x, int y);
