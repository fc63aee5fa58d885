// The page's text as coverage rasters for either of its renderers to upload:
// the browser's monospaced font set in the desktop's 8 by 13 cells. No GPU API here.
#pragma once

#include "core/frame.h"
#include "core/help_text.h"

#include <array>
#include <string>
#include <vector>

// One coverage byte a pixel, rows from the top.
struct Coverage {
    int w = 0, h = 0;
    std::vector<unsigned char> bytes;
};

// The plan's key list in the plan's box, rastered at the drawing buffer's
// density: each line where the plan puts it, from the box's top-left corner.
Coverage raster_key_list(const std::vector<TextLine> &lines, const PixelBox &box, float density);
// The box as left, bottom, width and height in clip coordinates over the window.
std::array<float, 4> clip_box(const PixelBox &box, int winwide, int winhigh);
// Whether a raster of `was` still shows `lines`.
bool same_lines(const std::vector<TextLine> &was, const std::vector<TextLine> &lines);

// The printable characters in one row of 8-pixel cells: the status line's atlas.
Coverage raster_atlas(float density);

// The status line's rows a quad a character over the atlas, two triangles each:
// window x, y from the bottom left, then atlas s, t. At most kStatusChars
// characters in all.
constexpr size_t kStatusChars = 128;
std::vector<float> status_quads(const std::vector<TextLine> &rows);
