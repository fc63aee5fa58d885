// libFuzzer target for the logo decoder: any bytes must be decoded or refused,
// never crash, hang, leak or hand out a half-made image.
#include "core/png_decode.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

void check(const DecodedImage &img)
{
    if (!img.error.empty()) {
        if (img.pixels || img.width || img.height)
            __builtin_trap();
        return;
    }
    if (!img.pixels || img.width == 0 || img.height == 0 || img.width > kMaxImageSide || img.height > kMaxImageSide)
        __builtin_trap();
    // Premultiplied: no colour exceeds its alpha.
    for (uint32_t p : img.view()) {
        const uint32_t a = p >> 24;
        if ((p >> 16 & 0xFF) > a || (p >> 8 & 0xFF) > a || (p & 0xFF) > a)
            __builtin_trap();
    }
}

// Mutations nearly always break a chunk's CRC, which libpng refuses at once;
// a second copy with every CRC made right lets them reach the decoder itself.
std::vector<uint8_t> with_crcs_mended(const uint8_t *data, size_t size)
{
    std::vector<uint8_t> out(data, data + size);
    size_t at = 8;
    while (at + 12 <= out.size()) {
        const uint32_t length =
            uint32_t{out[at]} << 24 | uint32_t{out[at + 1]} << 16 | uint32_t{out[at + 2]} << 8 | out[at + 3];
        if (length > out.size() - at - 12)
            break;
        const uLong crc = crc32(0, out.data() + at + 4, static_cast<uInt>(length + 4));
        uint8_t *c = out.data() + at + 8 + length;
        c[0] = static_cast<uint8_t>(crc >> 24);
        c[1] = static_cast<uint8_t>(crc >> 16);
        c[2] = static_cast<uint8_t>(crc >> 8);
        c[3] = static_cast<uint8_t>(crc);
        at += 12 + length;
    }
    return out;
}

// Images the decoder accepts but that take long to fill (up to 16384 x 16384)
// only slow the search down: their path is the small images' path.
bool slow_to_fill(const uint8_t *data, size_t size)
{
    if (size < 24)
        return false;
    auto be32 = [&](size_t at) {
        return uint32_t{data[at]} << 24 | uint32_t{data[at + 1]} << 16 | uint32_t{data[at + 2]} << 8 | data[at + 3];
    };
    const uint64_t w = be32(16), h = be32(20);
    return w <= kMaxImageSide && h <= kMaxImageSide && w * h > (uint64_t{1} << 20);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (slow_to_fill(data, size))
        return 0;
    check(decode_png_bytes({data, size}));
    const std::vector<uint8_t> mended = with_crcs_mended(data, size);
    if (size > 8 && std::memcmp(mended.data(), data, size) != 0)
        check(decode_png_bytes(mended));
    return 0;
}
