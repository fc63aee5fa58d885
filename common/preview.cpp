// Preview placement.
#include "common/preview.h"

// Centres a 256-pixel square at half the width and seven tenths of the height; at 800 by 600 it
// spans x 272 to 528 and y 292 to 548.
std::array<PreviewCorner, 4> preview_corners(int w, int h)
{
    const float left = static_cast<float>(w * 0.5 - 128.0);
    const float right = static_cast<float>(w * 0.5 + 128.0);
    const float bottom = static_cast<float>(h * 0.7 - 128.0);
    const float top = static_cast<float>(h * 0.7 + 128.0);
    return {{{0.0f, 0.0f, left, bottom},
             {128.0f, 0.0f, right, bottom},
             {128.0f, 128.0f, right, top},
             {0.0f, 128.0f, left, top}}};
}
