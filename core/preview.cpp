// Preview placement.
#include "core/preview.h"

#include "core/help_text.h"
#include "core/scene.h"

#include <algorithm>
#include <cmath>

// Places a square on the screen and derives its textured corners. A place is the square's centre,
// y counted up from the bottom edge, and its side. Outside the window layout the square may shrink
// and shift vertically, but x stays.
PreviewPlace preview_place(int w, int h, ScreenLayout layout)
{
    const PreviewPlace at = {w * kPreviewAt[0], h * kPreviewAt[1], kPreviewSide};
    if (layout == ScreenLayout::window)
        return at;
    // Whole pixels, so that a shrunk square's edges fall where a full one's would.
    const double fits = std::floor(std::min(w - 2.0 * kLayoutGap, h - kLayoutGap - kPageButtonBand));
    // At least one pixel, even where the gaps leave no room.
    const double side = std::max(1.0, std::min(kPreviewSide, fits));
    const double half = side / 2.0;
    // The square's top edge, in rows from the top of the screen.
    const double placed = h - (at.y + half);
    double top = placed;
    if (h > w && at.x - half < help_right() && top < kHelpBottom)
        top = kHelpBottom + kLayoutGap;
    // The outer max wins if the limits conflict: on a very short screen the top gap holds and the
    // square may enter the button band.
    top = std::max(kLayoutGap, std::min(top, h - kPageButtonBand - side));
    // Returning the original place spares y a trip through h that could round it.
    if (side == kPreviewSide && top == placed)
        return at;
    return {at.x, h - (top + half), side};
}

std::array<PreviewCorner, 4> preview_corners(int w, int h, ScreenLayout layout)
{
    const PreviewPlace at = preview_place(w, h, layout);
    const double half = at.side / 2.0;
    const float left = static_cast<float>(at.x - half);
    const float right = static_cast<float>(at.x + half);
    const float bottom = static_cast<float>(at.y - half);
    const float top = static_cast<float>(at.y + half);
    return {
        {{0.0f, 0.0f, left, bottom}, {1.0f, 0.0f, right, bottom}, {1.0f, 1.0f, right, top}, {0.0f, 1.0f, left, top}}};
}
