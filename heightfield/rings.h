// Rings: three tumbling tori stamped into the height field while `rings` is on.
#pragma once

extern const char *const bluefs;

// The ring angles are brought back by 720 degrees once past this bound: a whole
// number of turns for the angle, 1.5 times it and twice it, so nothing jumps.
constexpr float kRingAngleBound = 1440.0f;

struct RingAngles {
    float rot1;
    float rot2;
};
RingAngles next_ring_angles(RingAngles angles);
RingAngles current_ring_angles();
void set_ring_angles(RingAngles angles);

void setup_ring_lists();
void setup_rings_program();
void draw_rings();
