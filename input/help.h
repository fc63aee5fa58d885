// Help overlay: the list of keys written over the top-left corner of the window.
#pragma once

#include "common/help_text.h"

void drawString(int x, int y, const char *text);
void drawHelp();
