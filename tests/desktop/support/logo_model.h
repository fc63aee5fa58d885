// The logo's red as the ripple pass samples it, computed from the decoded file:
// GL_LINEAR with clamping to the edge, t = 0 at the file's top row.
#pragma once

#include "core/png_decode.h"

#include <algorithm>
#include <cmath>

inline double logo_red_linear(const DecodedImage &img, double s, double t)
{
    const int w = static_cast<int>(img.width), h = static_cast<int>(img.height);
    auto red = [&](int i, int j) {
        i = std::clamp(i, 0, w - 1);
        j = std::clamp(j, 0, h - 1);
        return (img.view()[static_cast<size_t>(j * w + i)] >> 16 & 0xFF) / 255.0;
    };
    const double u = s * w - 0.5, v = t * h - 0.5;
    const int i = static_cast<int>(std::floor(u)), j = static_cast<int>(std::floor(v));
    const double a = u - i, b = v - j;
    return (1 - a) * (1 - b) * red(i, j) + a * (1 - b) * red(i + 1, j) + (1 - a) * b * red(i, j + 1) +
           a * b * red(i + 1, j + 1);
}
