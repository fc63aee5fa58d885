// Grid indices.
#include "common/grid.h"

// Splits the quad at v along the diagonal from v + 1 to v + 128, stopping before the last row and
// column, which start no quad.
void fill_grid_indices(std::span<uint32_t, kMeshIndices> out)
{
    size_t i = 0;
    for (uint32_t b = 0; b <= 126 * 128; b += 128) {
        for (uint32_t v = b; v <= b + 126; ++v) {
            out[i++] = v;
            out[i++] = v + 1;
            out[i++] = v + 128;
            out[i++] = v + 1;
            out[i++] = v + 129;
            out[i++] = v + 128;
        }
    }
}
