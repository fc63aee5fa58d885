// Pointer mapping and the drag of the ripple centres.
#include "core/pointer.h"

#include "core/preview.h"
#include "core/scene.h"

#include <algorithm>

// Turns window positions into pixels of the preview square, and those into the field coordinates
// kept in state.center. A press leaves the picked centre's number in state.click, and a drag moves
// whichever centre that names, so the press has to come first. Picking and moving both map through
// pointer_to_preview, so they agree on where the square lies.
PreviewPoint pointer_to_preview(int w, int h, int x, int y, ScreenLayout layout)
{
    const PreviewPlace at = preview_place(w, h, layout);
    const double px = (x - at.x) + at.side / 2.0;
    // Window y runs down while the square's middle is measured from the bottom: with h 600, y 180
    // becomes 420, the middle's height, and py is about 128.
    const double py = ((h - y) - at.y) + at.side / 2.0;
    return {px, py, at.side};
}

int pick_center(const float c[4], PreviewPoint p, int taken)
{
    for (int k = 1; k <= 2; ++k) {
        if (k == taken)
            continue;
        const float cx = static_cast<float>(p.side) * c[2 * k - 2];
        const float cy = static_cast<float>(p.side) * c[2 * k - 1];
        // The casts cut toward zero, so an offset of 19.9 pixels becomes 19 and still picks.
        const int dx = static_cast<int>(p.px - static_cast<double>(cx));
        const int dy = static_cast<int>(p.py - static_cast<double>(cy));
        if (dx >= -kPickReach && dx <= kPickReach && dy >= -kPickReach && dy <= kPickReach)
            return k;
    }
    return 0;
}

float preview_to_field(double p, double side)
{
    const float v = static_cast<float>(p / side);
    return 0.0f > v ? 0.0f : std::min(1.0f, v);
}

void press_pointer(DemoState &state, bool down, int x, int y)
{
    state.click = 0;
    if (!down)
        return;
    state.click = pick_free_center(state, x, y, 0);
}

void drag_pointer(DemoState &state, int x, int y) { move_center(state, state.click, x, y); }

int pick_free_center(const DemoState &state, int x, int y, int taken)
{
    return pick_center(state.center.data(), pointer_to_preview(state.winwide, state.winhigh, x, y, state.layout),
                       taken);
}

void move_center(DemoState &state, int k, int x, int y)
{
    // Zero means no centre is held; going on would index before the array's start.
    if (k == 0)
        return;
    const PreviewPoint p = pointer_to_preview(state.winwide, state.winhigh, x, y, state.layout);
    state.center[static_cast<size_t>(2 * k - 2)] = preview_to_field(p.px, p.side);
    state.center[static_cast<size_t>(2 * k - 1)] = preview_to_field(p.py, p.side);
}
