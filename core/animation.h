// Per-frame animation steps: the ripple phase and the two ring angles.
#pragma once

// Once the phase has fallen below this, a whole number of turns is added back
// so the float keeps its precision; sin() of every ripple is unchanged by it.
// Float spacing below the bound is at most 2^-12: every step is 0.1 to within
// 0.12%, and the first 32000 frames are exactly those of an unbounded phase.
constexpr double kPhaseWrapBound = 1024.0 * 3.141592653589793; // 512 turns

// One frame's phase step: minus 0.1 in double precision, narrowed to float.
float next_ripple_phase(float phase);

// The ring angles are brought back by 720 degrees once past this bound: a whole
// number of turns for the angle, 1.5 times it and twice it, so nothing jumps.
constexpr float kRingAngleBound = 1440.0f;

struct RingAngles {
    float rot1;
    float rot2;
};
RingAngles next_ring_angles(RingAngles angles);
