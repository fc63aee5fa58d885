// The renderer's ways to make a frame's vertices besides its own readback.
#pragma once

#include "core/cpu_field.h"

// The rings' triangles in object space, from their display lists; needs
// initGL's objects.
RingTriangles capture_ring_triangles();
