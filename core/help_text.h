// Help text: the key list's lines, from the key table, and where each one sits.
#pragma once

#include "core/keys.h"
#include "core/scene.h"

#include <array>

// The heading, then a line for each row of kKeyRows.
inline constexpr std::array<const char *, kKeyRows.size() + 1> kHelpLines = [] {
    std::array<const char *, kKeyRows.size() + 1> lines{"Press the following keys:"};
    for (size_t i = 0; i < kKeyRows.size(); ++i)
        lines[i + 1] = kKeyRows[i].help;
    return lines;
}();

// Window row of help line n (1 to kHelpLines.size()), counted from the bottom edge.
int help_line_y(int winhigh, int n);

// The key list's box, in window pixels from the top-left corner: from the left
// margin to the end of its widest line in 8-pixel cells, and from the top down
// past the last line's descent.
constexpr int kHelpCellWidth = 8;
constexpr int kHelpBottom = kHelpLineHeight * static_cast<int>(kHelpLines.size()) + 3;
int help_right();
// The key list as one picture (a renderer that rasters it so): kHelpBoxCells
// cells wide from kHelpLeft, a cell more than its widest line for a font whose
// glyphs overhang their cells, and kHelpBottom tall from the window's top.
constexpr int kHelpBoxCells = 28;
