// Grid indices and the field sizes.
#include "core/grid.h"

int parse_grid(std::string_view text)
{
    if (text.empty())
        return -1;
    int n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        // Past the largest size it stays past it, however many digits follow.
        n = n > kMaxGrid ? n : n * 10 + (c - '0');
    }
    return n < kMinGrid || n > kMaxGrid ? -1 : n;
}

std::string grid_range_text() { return "from " + std::to_string(kMinGrid) + " to " + std::to_string(kMaxGrid); }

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
