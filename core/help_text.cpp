// Help text.
#include "core/help_text.h"

#include <algorithm>
#include <cstring>

const std::array<const char *, 11> kHelpLines = {
    "Press the following keys:", " up and down arrow for tilt",
    " W toggles wireframe",      " M toggles mesh",
    " F toggles fullscreen",     " R toggles rings",
    " { or } adj ripple freq",   " [ or ] adj ripple scale",
    " ' or ; adj logo scale",    " , or . adj twirl angle",
    " H toggles help",
};

int help_line_y(int h, int n) { return h - kHelpTop - kHelpLineHeight * (n - 1); }

int help_right()
{
    size_t widest = 0;
    for (const char *line : kHelpLines)
        widest = std::max(widest, std::strlen(line));
    return kHelpLeft + kHelpCellWidth * static_cast<int>(widest);
}
