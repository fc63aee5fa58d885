// Viewport and projection shared by every pass, and the window's reshape callback.
#pragma once

#include "common/projection.h"

// Viewport 0, 0, w, h; orthographic (one unit a pixel) when `ortho` is nonzero,
// else the 60-degree perspective from 0.8 to 8.0. Leaves the modelview matrix selected.
void reshape(int w, int h, int ortho);

void reshapeGLUT(int w, int h);
