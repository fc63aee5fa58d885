// Logo texture: PNG decoding with libpng and the upload.
#include "heightfield/logo.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <new>

DecodedImage decode_png(const char *path)
{
    DecodedImage out;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) {
        out.error = image.message[0] ? image.message : "cannot be read";
        png_image_free(&image);
        return out;
    }
    if (image.width == 0 || image.height == 0 || image.width > kMaxImageSide || image.height > kMaxImageSide) {
        char msg[96];
        std::snprintf(msg, sizeof msg, "image of %u by %u pixels is larger than %u by %u", image.width,
                      image.height, kMaxImageSide, kMaxImageSide);
        out.error = msg;
        png_image_free(&image);
        return out;
    }
    image.format = PNG_FORMAT_RGBA;
    const size_t count = size_t{image.width} * image.height;
    std::vector<png_byte> rgba;
    try {
        rgba.resize(count * 4);
        out.pixels.resize(count);
    } catch (const std::bad_alloc &) {
        out.error = "not enough memory to decode it";
        out.pixels.clear();
        png_image_free(&image);
        return out;
    }
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        out.error = image.message[0] ? image.message : "cannot be decoded";
        out.pixels.clear();
        png_image_free(&image);
        return out;
    }
    for (size_t i = 0; i < count; ++i) {
        const uint32_t a = rgba[4 * i + 3];
        auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
        out.pixels[i] = a << 24 | pre(rgba[4 * i]) << 16 | pre(rgba[4 * i + 1]) << 8 | pre(rgba[4 * i + 2]);
    }
    out.width = image.width;
    out.height = image.height;
    return out;
}

GLuint load_texure(const char *path)
{
    const DecodedImage img = decode_png(path);
    if (!img.error.empty()) {
        std::printf("Cannot load logo %s: %s\n", path, img.error.c_str());
        return 0;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Each host-order word reads as alpha on top and red, green, blue below it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(img.width), static_cast<GLsizei>(img.height), 0,
                 GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, img.pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return name;
}
