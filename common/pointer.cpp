// Pointer mapping and the drag of the ripple centres.
#include "common/pointer.h"

#include "common/state.h"

#include <algorithm>

// Maps window positions to preview pixels and lets the pointer carry a ripple centre. A press
// stores the picked centre in click, and drag_pointer moves that centre until the next call of
// press_pointer resets it. Window y grows downwards, hence h - y: at 800 by 600, (400, 180) maps
// to (128, 128).
PreviewPoint pointer_to_preview(int w, int h, int x, int y)
{
    const double px = (w * -0.5 + x) + 128.0;
    const double py = ((h - y) + h * -0.7) + 128.0;
    return {px, py};
}

int pick_center(const float c[4], PreviewPoint p)
{
    // The first centre wins when both are within reach.
    for (int k = 1; k <= 2; ++k) {
        const float cx = 256.0f * c[2 * k - 2];
        const float cy = 256.0f * c[2 * k - 1];
        const int dx = static_cast<int>(p.px - static_cast<double>(cx));
        const int dy = static_cast<int>(p.py - static_cast<double>(cy));
        if (dx >= -19 && dx <= 19 && dy >= -19 && dy <= 19)
            return k;
    }
    return 0;
}

float preview_to_field(double p)
{
    const float v = static_cast<float>(p * 0.00390625);
    // Dragging beyond the preview leaves the centre on its edge.
    return 0.0f > v ? 0.0f : std::min(1.0f, v);
}

void press_pointer(bool down, int x, int y)
{
    click = 0;
    if (!down)
        return;
    click = pick_center(center.data(), pointer_to_preview(winwide, winhigh, x, y));
}

void drag_pointer(int x, int y)
{
    if (click == 0)
        return;
    const PreviewPoint p = pointer_to_preview(winwide, winhigh, x, y);
    center[static_cast<size_t>(2 * click - 2)] = preview_to_field(p.px);
    center[static_cast<size_t>(2 * click - 1)] = preview_to_field(p.py);
}
