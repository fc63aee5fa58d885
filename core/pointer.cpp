// Pointer mapping and the drag of the ripple centres.
#include "core/pointer.h"

#include "core/scene.h"

#include <algorithm>

PreviewPoint pointer_to_preview(int w, int h, int x, int y)
{
    const double px = (w * -kPreviewAt[0] + x) + kPreviewSide / 2.0;
    const double py = ((h - y) + h * -kPreviewAt[1]) + kPreviewSide / 2.0;
    return {px, py};
}

int pick_center(const float c[4], PreviewPoint p)
{
    for (int k = 1; k <= 2; ++k) {
        const float cx = static_cast<float>(kPreviewSide) * c[2 * k - 2];
        const float cy = static_cast<float>(kPreviewSide) * c[2 * k - 1];
        const int dx = static_cast<int>(p.px - static_cast<double>(cx));
        const int dy = static_cast<int>(p.py - static_cast<double>(cy));
        if (dx >= -kPickReach && dx <= kPickReach && dy >= -kPickReach && dy <= kPickReach)
            return k;
    }
    return 0;
}

float preview_to_field(double p)
{
    const float v = static_cast<float>(p / kPreviewSide);
    return 0.0f > v ? 0.0f : std::min(1.0f, v);
}

void press_pointer(DemoState &state, bool down, int x, int y)
{
    state.click = 0;
    if (!down)
        return;
    state.click = pick_center(state.center.data(), pointer_to_preview(state.winwide, state.winhigh, x, y));
}

void drag_pointer(DemoState &state, int x, int y)
{
    if (state.click == 0)
        return;
    const PreviewPoint p = pointer_to_preview(state.winwide, state.winhigh, x, y);
    state.center[static_cast<size_t>(2 * state.click - 2)] = preview_to_field(p.px);
    state.center[static_cast<size_t>(2 * state.click - 1)] = preview_to_field(p.py);
}
