// PNG decoder: the first image of a PNG file, or of PNG bytes in memory, as
// premultiplied words, with libpng's simplified reader.
#include "core/png_decode.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Flags that a C runtime may lack: Windows' has no FIFO or fork to guard
// against, and opens files as text unless asked for binary.
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#ifndef O_BINARY
#define O_BINARY 0
#endif

namespace
{

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Signature, then the IHDR chunk's length, type, width and height.
constexpr size_t kHeaderBytes = 24;
// Twice the raw pixels of the largest image: more than its filtered, even
// uncompressed, data can take.
constexpr uint64_t kMaxFileBytes = 2 * uint64_t{kMaxImageSide} * kMaxImageSide * 4;

uint32_t be32(const unsigned char *p)
{
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

std::string size_problem(uint32_t width, uint32_t height)
{
    char msg[128];
    if (width == 0 || height == 0) {
        std::snprintf(msg, sizeof msg, "image of %u by %u pixels has no pixels", width, height);
        return msg;
    }
    if (width > kMaxImageSide || height > kMaxImageSide) {
        std::snprintf(msg, sizeof msg, "image of %u by %u pixels is larger than %u by %u", width, height, kMaxImageSide,
                      kMaxImageSide);
        return msg;
    }
    if (uint64_t{width} * height > static_cast<uint64_t>(PTRDIFF_MAX / 4)) {
        std::snprintf(msg, sizeof msg, "image of %u by %u pixels needs more memory than can be addressed", width,
                      height);
        return msg;
    }
    return {};
}

// libpng only says "Invalid IHDR data" for sizes it refuses, so the sizes are
// judged from the header first.
std::string header_problem(std::span<const unsigned char> head)
{
    if (head.empty())
        return "the file is empty";
    const size_t n = std::min(head.size(), sizeof kSignature);
    if (std::memcmp(head.data(), kSignature, n) != 0)
        return "not a PNG file";
    if (head.size() >= 16 && std::memcmp(head.data() + 12, "IHDR", 4) != 0)
        return "no header chunk after the PNG signature";
    if (head.size() < kHeaderBytes)
        return "the file ends too early";
    return size_problem(be32(head.data() + 16), be32(head.data() + 20));
}

// libpng takes memory for a chunk's declared length before reading it, so a
// few bytes that claim a chunk of 2 GB would ask for 2 GB: every length is
// checked against what the file holds first.
std::string chunk_problem(std::span<const unsigned char> bytes)
{
    for (uint64_t at = sizeof kSignature; at + 8 <= bytes.size();) {
        const uint64_t length = be32(bytes.data() + at);
        if (at + 12 + length > bytes.size())
            return "the file ends too early";
        if (std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0)
            break;
        at += 12 + length;
    }
    return {};
}

std::string libpng_problem(const png_image &image)
{
    if (std::strcmp(image.message, "read beyond end of data") == 0)
        return "the file ends too early";
    return image.message[0] ? image.message : "the PNG data cannot be decoded";
}

// The header has been read: size checks, the decode and the conversion.
void finish_decode(png_image &image, DecodedImage &out)
{
    out.error = size_problem(image.width, image.height);
    if (!out.error.empty()) {
        png_image_free(&image);
        return;
    }
    // 8-bit output is sRGB-encoded: libpng converts a file tagged with another
    // gamma (gAMA) to what a viewer shows, and so the relief follows the picture
    // as people see it. Untagged 16-bit files would be taken as linear light and
    // come out much brighter than in any viewer; like untagged 8-bit files, they
    // are taken as sRGB.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    image.format = PNG_FORMAT_RGBA;
    const size_t count = size_t{image.width} * image.height;
    std::unique_ptr<uint32_t[]> pixels;
    try {
        // Left unwritten: a header that promises a huge image backed by little
        // data touches only the rows libpng really decodes.
        pixels.reset(new uint32_t[count]);
    } catch (const std::bad_alloc &) {
        out.error = "not enough memory to decode it";
        png_image_free(&image);
        return;
    }
    if (!png_image_finish_read(&image, nullptr, pixels.get(), 0, nullptr)) {
        out.error = libpng_problem(image);
        png_image_free(&image);
        return;
    }
    // Bytes R, G, B, A (straight alpha) become host-order words, in place.
    unsigned char *bytes = reinterpret_cast<unsigned char *>(pixels.get());
    for (size_t i = 0; i < count; ++i) {
        const unsigned char *p = bytes + 4 * i;
        const uint32_t a = p[3];
        auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
        pixels[i] = a << 24 | pre(p[0]) << 16 | pre(p[1]) << 8 | pre(p[2]);
    }
    out.width = image.width;
    out.height = image.height;
    out.pixels = std::move(pixels);
}

} // namespace

DecodedImage decode_png(const char *path)
{
    DecodedImage out;
    // Non-blocking open: a FIFO or device in place of the file must not hang start-up.
    const int fd = open(path, O_RDONLY | O_BINARY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        out.error = std::strerror(errno);
        return out;
    }
    struct stat st;
    if (fstat(fd, &st) != 0)
        out.error = std::strerror(errno);
    else if (S_ISDIR(st.st_mode))
        out.error = "it is a directory";
    else if (!S_ISREG(st.st_mode))
        out.error = "not a regular file";
    // The header first, so that a large file that is no picture, or a picture
    // too large to take, is refused before the rest of it is read. The size the
    // file reports is only a hint: files of /proc report 0 and have content.
    std::vector<unsigned char> bytes;
    size_t got = 0;
    // Reads until `until` bytes or the end of the file; past the room in
    // `bytes`, in pieces, so a file as long as it said takes no more memory.
    auto fill = [&](size_t until) {
        unsigned char piece[65536];
        while (out.error.empty() && got < until) {
            const bool room = got < bytes.size();
            const ssize_t n = room ? read(fd, bytes.data() + got, std::min(bytes.size(), until) - got)
                                   : read(fd, piece, std::min(sizeof piece, until - got));
            if (n == 0)
                return;
            if (n < 0) {
                if (errno != EINTR)
                    out.error = "the file cannot be read";
                continue;
            }
            if (!room) {
                try {
                    bytes.insert(bytes.end(), piece, piece + n);
                } catch (const std::bad_alloc &) {
                    out.error = "not enough memory to read it";
                    return;
                }
            }
            got += static_cast<size_t>(n);
        }
    };
    if (out.error.empty()) {
        bytes.resize(kHeaderBytes);
        fill(kHeaderBytes);
    }
    if (out.error.empty())
        out.error = header_problem({bytes.data(), got});
    if (out.error.empty() && got == kHeaderBytes) {
        if (static_cast<uint64_t>(st.st_size) > kMaxFileBytes) {
            out.error = "the file is larger than any image it may hold";
        } else {
            try {
                bytes.resize(std::max<size_t>(static_cast<size_t>(st.st_size), kHeaderBytes));
            } catch (const std::bad_alloc &) {
                out.error = "not enough memory to read it";
            }
            fill(kMaxFileBytes + 1);
            if (out.error.empty() && got > kMaxFileBytes)
                out.error = "the file is larger than any image it may hold";
        }
    }
    close(fd);
    if (!out.error.empty())
        return out;
    bytes.resize(got);
    return decode_png_bytes(bytes);
}

DecodedImage decode_png_bytes(std::span<const unsigned char> bytes)
{
    DecodedImage out;
    out.error = header_problem(bytes.first(std::min(bytes.size(), kHeaderBytes)));
    if (out.error.empty())
        out.error = chunk_problem(bytes);
    if (!out.error.empty())
        return out;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        out.error = libpng_problem(image);
        png_image_free(&image);
        return out;
    }
    finish_decode(image, out);
    return out;
}

std::string texture_size_problem(uint32_t width, uint32_t height, int max_side)
{
    if (max_side > 0 && width <= static_cast<uint32_t>(max_side) && height <= static_cast<uint32_t>(max_side))
        return {};
    char msg[128];
    std::snprintf(msg, sizeof msg, "image of %u by %u pixels is larger than this renderer's textures (%d by %d)", width,
                  height, max_side, max_side);
    return msg;
}

std::vector<unsigned char> rgba_bytes(const DecodedImage &image)
{
    // Host-order words (alpha on top, then red, green, blue) to bytes R, G, B, A.
    const std::span<const uint32_t> words = image.view();
    std::vector<unsigned char> rgba(words.size() * 4);
    for (size_t i = 0; i < words.size(); ++i) {
        rgba[4 * i] = static_cast<unsigned char>(words[i] >> 16);
        rgba[4 * i + 1] = static_cast<unsigned char>(words[i] >> 8);
        rgba[4 * i + 2] = static_cast<unsigned char>(words[i]);
        rgba[4 * i + 3] = static_cast<unsigned char>(words[i] >> 24);
    }
    return rgba;
}
