// The perspective's aspect ratio, shared by every front end's reshape.
#pragma once

// Aspect ratio handed to the perspective: the single-precision quotient of the
// two sizes, widened; a zero height gives 1.
double perspective_aspect(int w, int h);
