// The page's text rasters, drawn by the browser's 2-D canvas.
#include "web/renderer/glyphs.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

namespace
{

constexpr char kFirstChar = ' ';
constexpr int kAtlasChars = '~' - ' ' + 1;
// The baseline sits 4 pixels above the cells' bottom edge, room for descenders; status_quads
// lowers its quads by the same 4.
constexpr int kAtlasWidth = 8 * kAtlasChars, kAtlasHeight = kHelpLineHeight + 3, kAtlasBaseline = kHelpLineHeight - 1;

// Rounds to the nearest whole pixel, halves away from zero: 13 layout pixels at density 1.5 make
// 19.5, so 20.
int at_density(int layout_pixels, float density) { return static_cast<int>(std::lround(layout_pixels * density)); }

// Takes w and h in layout pixels and stores the scaled size. The bytes must start at zero because
// raster_line keeps the larger of the old and new coverage.
Coverage blank(int w, int h, float density)
{
    Coverage c;
    c.w = at_density(w, density);
    c.h = at_density(h, density);
    c.bytes.assign(static_cast<size_t>(c.w) * static_cast<size_t>(c.h), 0);
    return c;
}

} // namespace

// One line drawn by the browser's monospaced font into `out`, one coverage
// byte a pixel, each character in a cell 8 pixels wide from `left`, all scaled
// by `density` into a raster of w x h.
// The body is JavaScript, which the C++ layout would break.
// clang-format off
EM_JS(void, raster_line, (int w, int h, float density, const char *line, int left, int baseline, unsigned char *out), {
    var text = UTF8ToString(line);
    var c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    var g = c.getContext('2d');
    g.scale(density, density);
    g.fillStyle = '#fff';
    g.textBaseline = 'alphabetic';
    g.font = '13px "DejaVu Sans Mono", monospace';
    for (var i = 0; i < text.length; ++i)
        g.fillText(text[i], left + 8 * i, baseline);
    var a = g.getImageData(0, 0, w, h).data;
    for (var p = 0; p < w * h; ++p)
        HEAPU8[out + p] = Math.max(HEAPU8[out + p], a[4 * p + 3]);
});
// clang-format on

Coverage raster_key_list(const std::vector<TextLine> &lines, const PixelBox &box, float density)
{
    Coverage c = blank(box.w, box.h, density);
    // Window y counts up and canvas y counts down, hence the flip: with box.y 100, box.h 200 and
    // line.y 280 the baseline is 20 below the raster's top. These stay in layout pixels, since the
    // canvas itself is scaled by density.
    for (const TextLine &line : lines)
        raster_line(c.w, c.h, density, line.text.c_str(), line.x - box.x, box.y + box.h - line.y, c.bytes.data());
    return c;
}

// A box at x 200, 400 wide, in an 800-pixel window gives left -0.5 and width 1. The window's sizes
// are divisors, so neither may be zero.
std::array<float, 4> clip_box(const PixelBox &box, int winwide, int winhigh)
{
    const float w = static_cast<float>(winwide), h = static_cast<float>(winhigh);
    return {-1.0f + 2.0f * static_cast<float>(box.x) / w, -1.0f + 2.0f * static_cast<float>(box.y) / h,
            2.0f * static_cast<float>(box.w) / w, 2.0f * static_cast<float>(box.h) / h};
}

bool same_lines(const std::vector<TextLine> &was, const std::vector<TextLine> &lines)
{
    // With both ends given, lists of different lengths compare unequal. Density is not compared,
    // so a change of it has to be noticed elsewhere.
    return std::equal(was.begin(), was.end(), lines.begin(), lines.end(), [](const TextLine &p, const TextLine &q) {
        return p.x == q.x && p.y == q.y && p.text == q.text;
    });
}

Coverage raster_atlas(float density)
{
    std::string chars;
    // Code order puts character k in cell k, which status_quads relies on to find it.
    for (int k = 0; k < kAtlasChars; ++k)
        chars += static_cast<char>(kFirstChar + k);
    Coverage c = blank(kAtlasWidth, kAtlasHeight, density);
    raster_line(c.w, c.h, density, chars.c_str(), 0, kAtlasBaseline, c.bytes.data());
    return c;
}

std::vector<float> status_quads(const std::vector<TextLine> &rows)
{
    std::vector<float> quads;
    quads.reserve(kStatusChars * 6 * 4);
    // One budget shared by the rows in order: rows of 100 and 50 characters give 100 and 28 quads,
    // and later rows none.
    size_t left = kStatusChars;
    for (const TextLine &row : rows) {
        const size_t count = std::min(row.text.size(), left);
        left -= count;
        const float bottom = static_cast<float>(row.y - (kAtlasHeight - kAtlasBaseline));
        const float top = bottom + static_cast<float>(kAtlasHeight);
        for (size_t i = 0; i < count; ++i) {
            // 'A' is cell 33, so s0 is 264 / 760. A character outside the atlas takes the nearest
            // end, space or '~'.
            const int k = std::clamp(row.text[i] - kFirstChar, 0, kAtlasChars - 1);
            const float x0 = static_cast<float>(row.x + 8 * static_cast<int>(i)), x1 = x0 + 8.0f;
            const float s0 = static_cast<float>(8 * k) / kAtlasWidth, s1 = static_cast<float>(8 * k + 8) / kAtlasWidth;
            // Raster row 0, the cells' top, is texture row 0.
            const float corners[6][4] = {{x0, bottom, s0, 1.0f}, {x1, bottom, s1, 1.0f}, {x1, top, s1, 0.0f},
                                         {x0, bottom, s0, 1.0f}, {x1, top, s1, 0.0f},    {x0, top, s0, 0.0f}};
            for (const auto &c : corners)
                quads.insert(quads.end(), c, c + 4);
        }
    }
    return quads;
}
