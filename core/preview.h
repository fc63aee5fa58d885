// Preview placement: the corners of the square of the height field in the
// window, at the scene's place, where the pointer mapping finds it too.
#pragma once

#include "core/state.h"

#include <array>

// The middle of the square, in window pixels from the bottom-left corner, and its side.
struct PreviewPlace {
    double x, y;
    double side;
};

// The window's rule: a kPreviewSide square with its middle at kPreviewAt of the
// window's width and height. The page's rule is the same where the square fits,
// except on a portrait screen where it would meet the key list: there it sits
// kLayoutGap below the key list. On a screen too small for it, the page's square
// shrinks to fit kLayoutGap inside the sides and the top and clear of the
// bottom band the page keeps for its Controls button, and moves no further than that.
PreviewPlace preview_place(int winwide, int winhigh, ScreenLayout layout = ScreenLayout::window);
constexpr double kLayoutGap = 10.0;
// The Controls button's band along the page's bottom edge, in CSS pixels: the
// button with its margin below and a gap above (web/shell.html places it).
constexpr double kPageButtonBand = 48.0;
// The Controls panel's least height, in CSS pixels, where it opens across the
// screen between the mesh and the button's band on a portrait screen: the
// mesh keeps clear of it where it can (core/projection.h), and web/shell.html
// opens the panel there only with this much room.
constexpr double kPagePanelLeast = 120.0;
// The button's column along the right edge within that band, in CSS pixels: its
// label in the browser's 13-pixel sans-serif with its padding and border, its
// margin, and a little more for another browser's font. The status line's rows
// end kLayoutGap before it.
constexpr double kPageButtonColumn = 80.0;

struct PreviewCorner {
    float s, t; // the field's unit square, (0, 0) its first point and (1, 1) its last's far corner
    float x, y; // window pixels from the bottom-left corner
};

// The four corners in drawing order: bottom-left, bottom-right, top-right, top-left.
// The square shows the whole field, at any size: it is preview_place's square.
std::array<PreviewCorner, 4> preview_corners(int winwide, int winhigh, ScreenLayout layout = ScreenLayout::window);
