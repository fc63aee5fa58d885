// ondalix-icon: draws the desktop icon from the logo as the mesh shows it, white
// where the field is flat and blue where the logo raises it, on the window's
// background colour.
#include "core/png_decode.h"
#include "core/scene.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

// Red of the logo, premultiplied by alpha as the ripple pass sees it, averaged
// over a 4 by 4 grid of samples in the part of the image that (u, v)..(u + d, v + d) covers.
double red_over(const DecodedImage &img, double u, double v, double d)
{
    double sum = 0.0;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            const auto x =
                std::min<uint32_t>(static_cast<uint32_t>((u + (i + 0.5) * d / 4) * img.width), img.width - 1);
            const auto y =
                std::min<uint32_t>(static_cast<uint32_t>((v + (j + 0.5) * d / 4) * img.height), img.height - 1);
            sum += (img.pixels[static_cast<size_t>(y) * img.width + x] >> 16 & 0xff) / 255.0;
        }
    return sum / 16.0;
}

} // namespace

int main(int argc, char **argv)
{
    const int size = argc == 4 ? std::atoi(argv[2]) : 0;
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "usage: ondalix-icon LOGO.png SIZE(16..1024) OUT.png\n");
        return 2;
    }
    const DecodedImage logo = decode_png(argv[1]);
    if (!logo.error.empty()) {
        std::fprintf(stderr, "ondalix-icon: %s: %s\n", argv[1], logo.error.c_str());
        return 1;
    }
    const int margin = size / 12;
    const int field = size - 2 * margin;
    std::vector<unsigned char> rgb(static_cast<size_t>(size) * size * 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            unsigned char *p = &rgb[(static_cast<size_t>(y) * size + x) * 3];
            const int fx = x - margin, fy = y - margin;
            if (fx < 0 || fy < 0 || fx >= field || fy >= field) {
                for (size_t k = 0; k < 3; ++k)
                    p[k] = static_cast<unsigned char>(std::lround(kClearColor[k] * 255.0f));
                continue;
            }
            // The mesh shows the image's top row nearest the eye, at the bottom.
            const double d = 1.0 / field;
            const double t = red_over(logo, fx * d, 1.0 - (fy + 1) * d, d);
            p[0] = p[1] = static_cast<unsigned char>(255.0 * (1.0 - t) + 0.5);
            p[2] = 255;
        }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, argv[3], 0, rgb.data(), 0, nullptr)) {
        std::fprintf(stderr, "ondalix-icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
