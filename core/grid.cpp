// Grid indices.
#include "core/grid.h"

void fill_grid_indices(int n, std::span<uint32_t> out)
{
    const uint32_t row = static_cast<uint32_t>(n);
    size_t i = 0;
    for (uint32_t b = 0; b <= (row - 2) * row; b += row) {
        for (uint32_t v = b; v <= b + row - 2; ++v) {
            out[i++] = v;
            out[i++] = v + 1;
            out[i++] = v + row;
            out[i++] = v + 1;
            out[i++] = v + row + 1;
            out[i++] = v + row;
        }
    }
}
