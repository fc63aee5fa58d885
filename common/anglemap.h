// Twirl angle map: the polar angle of every grid point about the middle of the
// field, as a fraction of a turn, computed once on the processor.
#pragma once

#include <span>

// Fills 128 x 128 values, row by row from row 0.
void compute_angle_map(std::span<float, 128 * 128> out);
