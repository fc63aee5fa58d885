// Preview placement.
#include "core/preview.h"

#include "core/scene.h"

std::array<PreviewCorner, 4> preview_corners(int w, int h, int n)
{
    const float side = static_cast<float>(n);
    const double half = kPreviewSide / 2.0;
    const float left = static_cast<float>(w * kPreviewAt[0] - half);
    const float right = static_cast<float>(w * kPreviewAt[0] + half);
    const float bottom = static_cast<float>(h * kPreviewAt[1] - half);
    const float top = static_cast<float>(h * kPreviewAt[1] + half);
    return {
        {{0.0f, 0.0f, left, bottom}, {side, 0.0f, right, bottom}, {side, side, right, top}, {0.0f, side, left, top}}};
}
