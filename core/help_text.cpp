// Help text.
#include "core/help_text.h"

#include <algorithm>
#include <cstring>

int help_line_y(int h, int n) { return h - kHelpTop - kHelpLineHeight * (n - 1); }

// Counts bytes, one cell each, so help lines must keep to single-byte characters for this edge to
// fit.
int help_right()
{
    size_t widest = 0;
    for (const char *line : kHelpLines)
        widest = std::max(widest, std::strlen(line));
    return kHelpLeft + kHelpCellWidth * static_cast<int>(widest);
}
