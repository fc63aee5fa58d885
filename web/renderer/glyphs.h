// The page's text as coverage rasters for either of its renderers to upload:
// the browser's monospaced font set in the desktop's 8 by 13 cells. No GPU API here.
#pragma once

#include "core/frame.h"
#include "core/help_text.h"

#include <string>
#include <vector>

// One coverage byte a pixel, rows from the top.
struct Coverage {
    int w = 0, h = 0;
    std::vector<unsigned char> bytes;
};

// The key list's raster from the window's top, in layout pixels, rastered at
// the drawing buffer's density.
constexpr int kKeyListWidth = kHelpCellWidth * 28;
constexpr int kKeyListHeight = kHelpBottom;

// The plan's key list, each line's baseline as far from the window's top as
// the plan puts it; the raster's left edge is the first line's.
Coverage raster_key_list(const std::vector<TextLine> &lines, int winhigh, float density);
// Whether a raster of `was` still shows `lines`.
bool same_lines(const std::vector<TextLine> &was, const std::vector<TextLine> &lines);

// The printable characters in one row of 8-pixel cells: the status line's atlas.
Coverage raster_atlas(float density);

// The status line a quad a character over the atlas, two triangles each:
// window x, y from the bottom left, then atlas s, t. At most kStatusChars characters.
constexpr size_t kStatusChars = 128;
std::vector<float> status_quads(const TextLine &status);
