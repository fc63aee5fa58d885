// Help text: the eleven lines of the key list and where each one sits.
#pragma once

#include "core/scene.h"

#include <array>

extern const std::array<const char *, 11> kHelpLines;

// Window row of help line n (1 to 11), counted from the bottom edge.
int help_line_y(int winhigh, int n);

// The key list's box, in window pixels from the top-left corner: from the left
// margin to the end of its widest line in 8-pixel cells, and from the top down
// past the last line's descent.
constexpr int kHelpCellWidth = 8;
constexpr int kHelpBottom = kHelpLineHeight * static_cast<int>(std::tuple_size_v<decltype(kHelpLines)>) + 3;
int help_right();
