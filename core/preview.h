// Preview placement: the corners of the square of the height field in the
// window, at the scene's place, where the pointer mapping finds it too.
#pragma once

#include <array>

struct PreviewCorner {
    float s, t; // texel coordinates of the n x n target
    float x, y; // window pixels from the bottom-left corner
};

// The four corners in drawing order: bottom-left, bottom-right, top-right, top-left.
// The square is 256 pixels a side whatever n: the whole field, at any size.
std::array<PreviewCorner, 4> preview_corners(int winwide, int winhigh, int n);
