// The tests' one model of the height field in C++, in double precision, written
// from the formulas the ripple program implements, to compare read-backs with.
#pragma once

#include "core/png_decode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace model
{

constexpr double kPi = 3.141592653589793;

struct Field {
    double freq = 30.0;
    double scale = 0.05;
    double phase = 0.0;
    double logo_scale = 0.5;
    double twirl = 0.0;
    std::array<double, 4> centers = {0.5, 0.5, 0.5, 0.5};
};

// Red channel of the logo texture, rows as the texture holds them; empty: no logo.
struct Logo {
    int width = 0;
    int height = 0;
    std::vector<float> red;
};

// The stored angle fraction of texel (c, r) of an n by n field, about the point
// (n/2, n/2): a float, or 8 bits on the fallback.
inline double angle_fraction(int c, int r, bool eight_bit, int n = 128)
{
    const double mid = n / 2;
    const double v = static_cast<float>((std::atan2(c - mid, r - mid) + kPi) / (2.0 * kPi));
    return eight_bit ? std::nearbyint(v * 255.0) / 255.0 : v;
}

// The red channel of a decoded picture, top row first, as its texture holds it.
inline Logo logo_of(const DecodedImage &img)
{
    Logo out;
    out.width = static_cast<int>(img.width);
    out.height = static_cast<int>(img.height);
    out.red.reserve(img.view().size());
    for (const auto px : img.view())
        out.red.push_back(static_cast<float>((px >> 16 & 0xFF) / 255.0));
    return out;
}

// Bilinear lookup with clamping to the edge, as GL_LINEAR samples a 2-D texture.
inline double logo_red(const Logo &logo, double s, double t)
{
    if (logo.red.empty())
        return 0.0; // no complete texture samples as (0, 0, 0, 1)
    const auto texel = [&](int i, int j) {
        i = std::clamp(i, 0, logo.width - 1);
        j = std::clamp(j, 0, logo.height - 1);
        return static_cast<double>(logo.red[static_cast<size_t>(j * logo.width + i)]);
    };
    const double u = s * logo.width - 0.5, v = t * logo.height - 0.5;
    const int i = static_cast<int>(std::floor(u)), j = static_cast<int>(std::floor(v));
    const double a = u - i, b = v - j;
    return (1 - a) * (1 - b) * texel(i, j) + a * (1 - b) * texel(i + 1, j) + (1 - a) * b * texel(i, j + 1) +
           a * b * texel(i + 1, j + 1);
}

// x, y, z, w of texel (c, r) of an n by n field as the float target holds it.
inline std::array<double, 4> texel(const Field &f, int c, int r, bool eight_bit_angles = false, const Logo &logo = {},
                                   int n = 128)
{
    const double s = (c + 0.5) / n, t = (r + 0.5) / n;
    double z = 0.0;
    for (int k = 0; k < 2; ++k) {
        const double d = std::hypot(s - f.centers[2 * k], t - f.centers[2 * k + 1]);
        z += std::sin(d * f.freq + f.phase) * (1.0 - d) * (1.0 - d);
    }
    z = z * f.scale + logo_red(logo, s, t) * f.logo_scale;
    const double distc = std::hypot(s - 0.5, t - 0.5);
    const double a = (angle_fraction(c, r, eight_bit_angles, n) - 0.5) * 2.0 * kPi + f.twirl * (1.0 - distc);
    return {0.5 + distc * std::sin(a), 0.5 + distc * std::cos(a), z, 1.0};
}

// What an 8-bit colour buffer stores of a component: clamped, then k/255.
inline double unorm8(double x) { return std::nearbyint(std::clamp(x, 0.0, 1.0) * 255.0) / 255.0; }

} // namespace model
