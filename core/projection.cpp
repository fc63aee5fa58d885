// The perspective's aspect ratio.
#include "core/projection.h"

double perspective_aspect(int w, int h)
{
    if (h == 0)
        return 1.0;
    return static_cast<double>(static_cast<float>(w) / static_cast<float>(h));
}
