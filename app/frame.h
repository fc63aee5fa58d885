// Frame loop: one frame per display callback, with the preview square of the
// height field, and the next frame requested at once.
#pragma once

#include "common/preview.h"

// The window's framebuffer cleared to the background, with the preview square of tx.
void draw_preview();

void display();
