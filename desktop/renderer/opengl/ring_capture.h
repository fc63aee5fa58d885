// The rings' triangles in object space for the processor's field, taken from
// their display lists through the GL's feedback mode.
#pragma once

#include "core/cpu_field.h"

// Needs the ring lists made at start-up; leaves the matrices and viewport as it found them.
RingTriangles capture_ring_triangles();
