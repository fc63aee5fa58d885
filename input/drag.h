// Dragging the two ripple centres on the preview square with the mouse.
#pragma once

#include "common/pointer.h"

void mouse(int button, int state, int x, int y);
void motion(int x, int y);
