// Ripple program: the shaders that compute the height field, their one-time
// set-up, the ripple phase and the per-frame ripple pass.
#pragma once

extern const char *const ripplevs;
extern const char *const ripplefs;

// Once the phase has fallen below this, a whole number of turns is added back
// so the float keeps its precision; sin() of every ripple is unchanged by it.
// Float spacing below the bound is at most 2^-12: every step is 0.1 to within
// 0.12%, and the first 32000 frames are exactly those of an unbounded phase.
constexpr double kPhaseWrapBound = 1024.0 * 3.141592653589793; // 512 turns

// One frame's phase step: minus 0.1 in double precision, narrowed to float.
float next_ripple_phase(float phase);
float current_ripple_phase();
void set_ripple_phase(float phase);
void step_ripple_phase();

void setup_ripple_program();
void draw_ripples();
