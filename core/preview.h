// Preview placement: the corners of the square of the height field in the
// window, at the scene's place, where the pointer mapping finds it too.
#pragma once

#include "core/state.h"

#include <array>

// The middle of the square, in window pixels from the bottom-left corner.
struct PreviewPlace {
    double x, y;
};

// The window's rule: kPreviewAt of the window's width and height. The page's
// rule is the same, except on a portrait screen where the square would meet
// the key list: there it sits kLayoutGap below the key list.
PreviewPlace preview_place(int winwide, int winhigh, ScreenLayout layout = ScreenLayout::window);
constexpr double kLayoutGap = 10.0;

struct PreviewCorner {
    float s, t; // texel coordinates of the n x n target
    float x, y; // window pixels from the bottom-left corner
};

// The four corners in drawing order: bottom-left, bottom-right, top-right, top-left.
// The square is 256 pixels a side whatever n: the whole field, at any size.
std::array<PreviewCorner, 4> preview_corners(int winwide, int winhigh, int n,
                                             ScreenLayout layout = ScreenLayout::window);
