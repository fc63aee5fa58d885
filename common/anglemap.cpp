// Twirl angle map values.
#include "common/anglemap.h"

#include "common/state.h"

#include <cmath>

// Takes atan2 of the column offset over the row offset and maps -pi..pi onto 0..1, so the middle
// point (64, 64) gives 0.5.
void compute_angle_map(std::span<float, 128 * 128> out)
{
    constexpr double pi = 3.141592653589793;
    constexpr double two_pi = 6.283185307179586;
    for (int r = 0; r < kFieldSize; ++r)
        for (int c = 0; c < kFieldSize; ++c)
            out[static_cast<size_t>(kFieldSize * r + c)] =
                static_cast<float>((std::atan2(static_cast<double>(c - 64), static_cast<double>(r - 64)) + pi) / two_pi);
}
