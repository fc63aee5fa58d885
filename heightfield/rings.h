// Rings: three tumbling tori stamped into the height field while `rings` is on.
#pragma once

#include "common/animation.h"

extern const char *const bluefs;

RingAngles current_ring_angles();
void set_ring_angles(RingAngles angles);

void setup_ring_lists();
void setup_rings_program();
void draw_rings();
