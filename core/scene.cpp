// The scene's shared shader text.
#include "core/scene.h"

const char *const ring_stamp_glsl = R"(float ring_height(float depth)
{
    return ((1.0 - depth) + 0.02) * 4.0;
}
)";
