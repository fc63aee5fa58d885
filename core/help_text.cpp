// Help text.
#include "core/help_text.h"

#include "core/scene.h"

const std::array<const char *, 11> kHelpLines = {
    "Press the following keys:", " up and down arrow for tilt",
    " W toggles wireframe",      " M toggles mesh",
    " F toggles fullscreen",     " R toggles rings",
    " { or } adj ripple freq",   " [ or ] adj ripple scale",
    " ' or ; adj logo scale",    " , or . adj twirl angle",
    " H toggles help",
};

int help_line_y(int h, int n) { return h - kHelpTop - kHelpLineHeight * (n - 1); }
