// The perspective's aspect ratio, shared by every front end's reshape, the
// mesh's view on a portrait screen, and a drawing buffer fitted to a limit.
#pragma once

#include "core/state.h"

// Aspect ratio handed to the perspective: the single-precision quotient of the
// two sizes, widened; a zero height gives 1.
double perspective_aspect(int w, int h);

// The mesh's perspective on a screen of w x h: its vertical field of view in
// degrees, and the clip-space height of the view's middle row (0: the middle
// of the screen, -1 its bottom edge).
struct MeshView {
    double fovy;
    double middle;
};
// The window's rules, and any landscape or square screen: 60 degrees about the
// middle of the screen. The page's rules on a portrait screen: the middle moved
// down until the flat grid clears the preview, and the field of view widened
// until the grid, at every tilt the arrow keys reach, fits the screen's width
// and the space between the preview and the Controls panel's least band above
// the button's (kPagePanelLeast over kPageButtonBand, kLayoutGap apart); where
// the grid would span no more than half the screen's width there, it takes the
// space down to the bottom edge, and the open panel lies above its button at
// the right instead.
MeshView mesh_view(int w, int h, ScreenLayout layout);

// The lowest the flat grid reaches on a screen of w x h, at any tilt the arrow
// keys reach, in window pixels from the bottom edge: where the page's controls
// may lie below it.
double mesh_floor(int w, int h, ScreenLayout layout);

// A drawing buffer of w x h held within most_wide x most_high: both sides
// shrunk by one factor, so that the canvas stretching it keeps its aspect, and
// no side below 1; w x h itself where it fits. The page's renderers limit it
// by their APIs' largest sides, and WebGL 2 again by the buffer the browser made.
struct BufferSize {
    int wide, high;
    bool operator==(const BufferSize &) const = default;
};
BufferSize fit_buffer(int w, int h, int most_wide, int most_high);
