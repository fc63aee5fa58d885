// Pointer mapping: window positions to the preview square, picking a ripple
// centre there and dragging it, apart from the window system that delivers them.
#pragma once

#include "core/state.h"

struct PreviewPoint {
    double px;   // pixels right of the preview square's left edge
    double py;   // pixels above its bottom edge
    double side; // the square's side in pixels
};

// Window position (origin top-left, y down) to preview pixels, in double
// precision, on the square preview_place gives.
PreviewPoint pointer_to_preview(int winwide, int winhigh, int x, int y, ScreenLayout layout = ScreenLayout::window);

// 1 or 2 for the first centre whose pick box holds the point, else 0; centre
// `taken` (held by another finger) is passed over.
int pick_center(const float center[4], PreviewPoint p, int taken = 0);

// Field coordinate of a preview pixel on a square of `side` pixels, narrowed to
// float and clamped to 0..1.
float preview_to_field(double p, double side);

// A button went down (`down`) or up at window position x, y: picks the centre
// to drag, or lets it go.
void press_pointer(DemoState &state, bool down, int x, int y);
// The pointer moved with a button held: the picked centre follows it.
void drag_pointer(DemoState &state, int x, int y);

// Fingers, each holding a centre of its own: the centre a finger landing at
// x, y picks while another finger holds `taken` (0 for none), and centre k
// following a finger.
int pick_free_center(const DemoState &state, int x, int y, int taken);
void move_center(DemoState &state, int k, int x, int y);
