// Per-frame animation steps.
#include "core/animation.h"

namespace
{
// The bound itself counts as reached: 1440 becomes 720, and smaller angles pass unchanged.
float rewind_angle(float angle) { return angle >= kRingAngleBound ? angle - 720.0f : angle; }
} // namespace

float next_ripple_phase(float phase)
{
    double next = static_cast<double>(phase) - 0.1;
    // One addition is enough for a phase that started within the bound, since a step passes it by
    // at most about 0.1.
    if (next < -kPhaseWrapBound)
        next += kPhaseWrapBound;
    return static_cast<float>(next);
}

RingAngles next_ring_angles(RingAngles angles)
{
    const float r1 = 0.5f + angles.rot1;
    const float r2 = static_cast<float>(static_cast<double>(angles.rot2) + 0.3);
    return {rewind_angle(r1), rewind_angle(r2)};
}
