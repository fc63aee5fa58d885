// The window's own 8 by 13 glyphs, read at build time from the X fixed font that
// the GL window's bitmap font was made from, for renderers that draw text
// without one.
#pragma once

#include "core/font8x13_cell.h" // generated: the font's descent

#include <cstdint>
#include <span>

constexpr int kGlyphWide = 8, kGlyphHigh = 13;
// Rows of the cell below the baseline.
constexpr int kGlyphDescent = kFontDescent;

// Character c's rows, top row first, bit 7 the leftmost pixel; characters the
// font lacks are blank.
std::span<const std::uint8_t, kGlyphHigh> glyph_rows(unsigned char c);
