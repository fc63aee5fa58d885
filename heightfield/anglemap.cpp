// Twirl angle map texture.
#include "heightfield/anglemap.h"

#include "app/state.h"

#include <vector>

// Computes the twirl angles in a temporary array and uploads them as a rectangle texture left
// bound on unit 1, where the ripple program's unit1 sampler reads it.
void setup_angle_map()
{
    std::vector<float> scratch(kFieldSize * kFieldSize);
    compute_angle_map(std::span<float, 128 * 128>(scratch.data(), scratch.size()));

    glGenTextures(1, &atanmap);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, atanmap);
    // The luminance source fills red in both formats, and red is what the shader reads; the 8-bit
    // one clamps to 0..1.
    glTexImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, float_formats() ? GL_RGBA32F_ARB : GL_LUMINANCE8, kFieldSize,
                 kFieldSize, 0, GL_LUMINANCE, GL_FLOAT, scratch.data());
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glActiveTexture(GL_TEXTURE0);
}
