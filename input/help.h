// Help overlay: the list of keys written over the top-left corner of the window.
#pragma once

#include <array>

extern const std::array<const char *, 11> kHelpLines;

// Window row of help line n (1 to 11), counted from the bottom edge.
int help_line_y(int winhigh, int n);

void drawString(int x, int y, const char *text);
void drawHelp();
