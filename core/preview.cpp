// Preview placement.
#include "core/preview.h"

#include "core/help_text.h"
#include "core/scene.h"

PreviewPlace preview_place(int w, int h, ScreenLayout layout)
{
    const PreviewPlace at = {w * kPreviewAt[0], h * kPreviewAt[1]};
    const double half = kPreviewSide / 2.0;
    if (layout == ScreenLayout::window || h <= w)
        return at;
    const bool meets_help = at.x - half < help_right() && h - (at.y + half) < kHelpBottom;
    if (!meets_help)
        return at;
    return {at.x, h - (kHelpBottom + kLayoutGap + half)};
}

std::array<PreviewCorner, 4> preview_corners(int w, int h, int n, ScreenLayout layout)
{
    const PreviewPlace at = preview_place(w, h, layout);
    const float side = static_cast<float>(n);
    const double half = kPreviewSide / 2.0;
    const float left = static_cast<float>(at.x - half);
    const float right = static_cast<float>(at.x + half);
    const float bottom = static_cast<float>(at.y - half);
    const float top = static_cast<float>(at.y + half);
    return {
        {{0.0f, 0.0f, left, bottom}, {side, 0.0f, right, bottom}, {side, side, right, top}, {0.0f, side, left, top}}};
}
