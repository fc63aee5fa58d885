// The glyphs read from the X fixed font at build time against those freeglut
// draws with its own 8 by 13 bitmap font, read back from the window.
#include "core/font8x13.h"
#include "tests/desktop/support/gl_helpers.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace
{

// freeglut's copy of the font is of an older drawing of these: curly quotes, a
// higher star, a longer minus, a B and a D a pixel wider. Debian's font draws
// them as the current X fixed font does.
constexpr std::string_view kRedrawnSince = "'*-BD`";

// Every printable ASCII character in one row of the 800 pixel window, each
// drawn white on black at its own raster position, row for row the same but
// for those redrawn since.
TEST(Font8x13, PrintableAsciiMatchesGlutsBitmapFont)
{
    constexpr int kFirst = ' ', kLast = '~', kCount = kLast - kFirst + 1;
    constexpr int kLeft = 8, kBaseline = 100;
    static_assert(kLeft + kCount * kGlyphWide <= 800);

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, 800.0, 0.0, 600.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1.0f, 1.0f, 1.0f);
    for (int c = kFirst; c <= kLast; ++c) {
        glRasterPos2i(kLeft + (c - kFirst) * kGlyphWide, kBaseline);
        glutBitmapCharacter(GLUT_BITMAP_8_BY_13, c);
    }
    std::vector<unsigned char> grey(static_cast<size_t>(kCount * kGlyphWide * kGlyphHigh));
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(kLeft, kBaseline - kGlyphDescent, kCount * kGlyphWide, kGlyphHigh, GL_RED, GL_UNSIGNED_BYTE,
                 grey.data());
    glPopClientAttrib();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    int lit = 0;
    for (int c = kFirst; c <= kLast; ++c) {
        if (kRedrawnSince.find(static_cast<char>(c)) != std::string_view::npos)
            continue;
        const std::span<const std::uint8_t, kGlyphHigh> rows = glyph_rows(static_cast<unsigned char>(c));
        for (int r = 0; r < kGlyphHigh; ++r) {
            std::string drawn, read;
            for (int x = 0; x < kGlyphWide; ++x) {
                // The read-back's rows run from the bottom.
                const size_t at =
                    static_cast<size_t>((kGlyphHigh - 1 - r) * kCount * kGlyphWide + (c - kFirst) * kGlyphWide + x);
                drawn += grey[at] > 127 ? '#' : '.';
                read += (rows[static_cast<size_t>(r)] & (0x80 >> x)) ? '#' : '.';
                lit += grey[at] > 127;
            }
            EXPECT_EQ(read, drawn) << "'" << static_cast<char>(c) << "' row " << r << " from the top";
        }
    }
    EXPECT_GT(lit, 1000); // the glyphs were drawn at all
}

// The few that a reader checks by eye: a capital, a descender, a full-height bar.
TEST(Font8x13, ShapesOfACapitalADescenderAndABar)
{
    auto column_rows = [](unsigned char c) {
        int top = kGlyphHigh, bottom = -1;
        for (int r = 0; r < kGlyphHigh; ++r)
            if (glyph_rows(c)[static_cast<size_t>(r)]) {
                top = std::min(top, r);
                bottom = r;
            }
        return std::pair{top, bottom};
    };
    const int baseline_row = kGlyphHigh - 1 - kGlyphDescent; // the lowest row above the baseline
    EXPECT_EQ(column_rows('A').second, baseline_row);
    EXPECT_GT(column_rows('g').second, baseline_row);
    EXPECT_LE(column_rows('|').first, column_rows('A').first);
    EXPECT_EQ(column_rows(' ').second, -1);
}

} // namespace
