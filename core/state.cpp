// The running program's demo state and its one step a frame.
#include "core/state.h"

#include "core/animation.h"

DemoState demo;

void update_demo(DemoState &state)
{
    state.ripple_xlate = next_ripple_phase(state.ripple_xlate);
    if (state.rings) {
        const RingAngles next = next_ring_angles({state.rot1, state.rot2});
        state.rot1 = next.rot1;
        state.rot2 = next.rot2;
    }
}
