// Twirl angle map values.
#include "core/anglemap.h"

#include <cmath>
#include <cstddef>

// The column offset is atan2's first argument, so a point further up the rows from the middle
// gives 0.5 and one further along the columns gives 0.75.
void compute_angle_map(int n, std::span<float> out)
{
    constexpr double pi = 3.141592653589793;
    constexpr double two_pi = 6.283185307179586;
    const int mid = n / 2;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            out[static_cast<size_t>(n) * static_cast<size_t>(r) + static_cast<size_t>(c)] = static_cast<float>(
                (std::atan2(static_cast<double>(c - mid), static_cast<double>(r - mid)) + pi) / two_pi);
}
