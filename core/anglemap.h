// Twirl angle map: the polar angle of every grid point about the middle of the
// field, as a fraction of a turn, computed once on the processor.
#pragma once

#include <span>

// Fills n x n values, row by row from row 0: the angle of (c - n/2, r - n/2),
// n/2 rounded down, so that at n = 128 the middle point is (64, 64).
// `out` holds n x n values.
void compute_angle_map(int n, std::span<float> out);
