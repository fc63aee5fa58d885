// The demo state's one step a frame.
#include "core/animation.h"
#include "core/state.h"

#include <gtest/gtest.h>

// The expected values come from next_ripple_phase and next_ring_angles themselves, so this checks
// that update_demo feeds them the state and stores what they return. With rings at 0 the angles
// must stay at 10 and 20.
TEST(DemoState, UpdateStepsThePhaseAlwaysAndTheRingsOnlyWhileOn)
{
    for (int rings : {0, 1}) {
        DemoState s;
        s.rings = rings;
        s.ripple_xlate = 2.0f;
        s.rot1 = 10.0f;
        s.rot2 = 20.0f;
        const DemoState before = s;
        update_demo(s);
        EXPECT_EQ(s.ripple_xlate, next_ripple_phase(2.0f)) << rings;
        const RingAngles next = rings ? next_ring_angles({10.0f, 20.0f}) : RingAngles{10.0f, 20.0f};
        EXPECT_EQ(s.rot1, next.rot1) << rings;
        EXPECT_EQ(s.rot2, next.rot2) << rings;
        // Nothing the user set moves.
        EXPECT_EQ(s.center, before.center);
        EXPECT_EQ(s.tilt, before.tilt);
        EXPECT_EQ(s.ripple_freq, before.ripple_freq);
    }
}
