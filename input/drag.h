// Dragging the two ripple centres on the preview square with the mouse.
#pragma once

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

void mouse(int button, int state, int x, int y);
void motion(int x, int y);
