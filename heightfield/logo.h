// Logo texture: the picture the ripple pass raises out of the surface.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <vector>

// Largest side accepted, in pixels.
constexpr uint32_t kMaxImageSide = 16384;

struct DecodedImage {
    uint32_t width = 0;
    uint32_t height = 0;
    // width x height words, top row first; each word holds alpha in its top byte,
    // then red, green and blue premultiplied by alpha.
    std::vector<uint32_t> pixels;
    std::string error; // empty on success
};

// Decodes the first image of a PNG file. Never throws.
DecodedImage decode_png(const char *path);

// Makes the 2-D texture of the image in `path`, bound on the active unit.
// On failure prints one line naming the file and returns 0.
GLuint load_texure(const char *path);
