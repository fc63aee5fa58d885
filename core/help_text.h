// Help text: the eleven lines of the key list and where each one sits.
#pragma once

#include <array>

extern const std::array<const char *, 11> kHelpLines;

// Window row of help line n (1 to 11), counted from the bottom edge.
int help_line_y(int winhigh, int n);
