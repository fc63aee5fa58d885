// Frame loop: one frame per display callback, with the preview square of the
// height field, and the next frame requested at once.
#pragma once

#include <array>

struct PreviewCorner {
    float s, t; // texel coordinates of the 128 x 128 target
    float x, y; // window pixels from the bottom-left corner
};

// The four corners in drawing order: bottom-left, bottom-right, top-right, top-left.
std::array<PreviewCorner, 4> preview_corners(int winwide, int winhigh);

// The window's framebuffer cleared to the background, with the preview square of tx.
void draw_preview();

void display();
