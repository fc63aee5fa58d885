// PNG decoder: the logo picture as premultiplied 8-bit words, top row first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

// Largest side accepted, in pixels. The picture is stretched over a field of
// 128 by 128 texels: a larger one gains nothing and costs the start-up seconds
// and the memory of its decode.
constexpr uint32_t kMaxImageSide = 4096;

struct DecodedImage {
    uint32_t width = 0;
    uint32_t height = 0;
    // width x height words, top row first; each word holds alpha in its top byte,
    // then red, green and blue premultiplied by alpha. Null on failure.
    std::unique_ptr<uint32_t[]> pixels;
    std::string error; // empty on success

    std::span<const uint32_t> view() const { return {pixels.get(), pixels ? size_t{width} * height : 0}; }
};

// Decodes the first image of a PNG file, or of PNG bytes in memory. Never throws;
// on failure `error` says what was wrong and there are no pixels.
DecodedImage decode_png(const char *path);
DecodedImage decode_png_bytes(std::span<const unsigned char> bytes);

// The pixels as bytes R, G, B, A a pixel, top row first, for a texture upload.
std::vector<unsigned char> rgba_bytes(const DecodedImage &image);

// Why a decoded image cannot become a texture on a renderer whose largest side
// is `max_side`; empty when it can.
std::string texture_size_problem(uint32_t width, uint32_t height, int max_side);
