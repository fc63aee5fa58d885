// Twirl angle map.
#include "heightfield/anglemap.h"

#include "app/state.h"

#include <cmath>
#include <vector>

void compute_angle_map(std::span<float, 128 * 128> out)
{
    constexpr double pi = 3.141592653589793;
    constexpr double two_pi = 6.283185307179586;
    for (int r = 0; r < kFieldSize; ++r)
        for (int c = 0; c < kFieldSize; ++c)
            out[static_cast<size_t>(kFieldSize * r + c)] =
                static_cast<float>((std::atan2(static_cast<double>(c - 64), static_cast<double>(r - 64)) + pi) / two_pi);
}

void setup_angle_map()
{
    std::vector<float> scratch(kFieldSize * kFieldSize);
    compute_angle_map(std::span<float, 128 * 128>(scratch.data(), scratch.size()));

    glGenTextures(1, &atanmap);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, atanmap);
    glTexImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, float_formats() ? GL_RGBA32F_ARB : GL_LUMINANCE8, kFieldSize,
                 kFieldSize, 0, GL_LUMINANCE, GL_FLOAT, scratch.data());
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glActiveTexture(GL_TEXTURE0);
}
