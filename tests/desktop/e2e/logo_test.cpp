// The real program's logo as a person sees it on the preview: the shipped
// picture standing out of a flat field, the right way round.
#include "desktop/renderer/field.h"
#include "tests/desktop/support/logo_model.h"
#include "tests/desktop/support/x_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{

// Help and mesh off, ripples flattened: the preview's blue is the height alone.
void show_bare_preview(Program &p)
{
    p.key(XK_h);
    p.key(XK_m);
    for (int i = 0; i < 5; ++i)
        p.key(XK_bracketleft);
    p.settle();
}

// Blue of the preview pixel showing texel (c, r): the 256-pixel square centred
// at half the width and 0.7 of the height from the bottom, two pixels a texel.
int preview_blue(const ScreenRgb &s, int c, int r)
{
    const int x = s.width / 2 - 128 + 2 * c;
    const int y_from_bottom = static_cast<int>(s.height * 0.7) - 128 + 2 * r;
    return s.at(x, s.height - 1 - y_from_bottom)[2];
}

} // namespace

TEST(LogoOnScreen, ShippedLogoStandsOutOfTheFlatPreview)
{
    const DecodedImage img = decode_png(ONDALIX_SOURCE_DIR "/resources/logo.png");
    ASSERT_EQ(img.error, "");

    Program with_logo;
    ASSERT_TRUE(with_logo.wait_window());
    show_bare_preview(with_logo);
    const ScreenRgb shown = with_logo.grab();
    EXPECT_EQ(with_logo.stop().find("Cannot load logo"), std::string::npos);

    // The same program where no logo.png can be found.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ondalix-nologo-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path exe = dir / std::filesystem::path(ONDALIX_PROGRAM).filename();
    std::filesystem::copy_file(ONDALIX_PROGRAM, exe, std::filesystem::copy_options::overwrite_existing);
    Program without_logo({}, exe.string(), dir.string());
    ASSERT_TRUE(without_logo.wait_window());
    show_bare_preview(without_logo);
    const ScreenRgb flat = without_logo.grab();
    EXPECT_NE(without_logo.stop().find("Cannot load logo logo.png: No such file or directory\n"), std::string::npos);
    std::filesystem::remove_all(dir);

    // The relief is 0.5 x red: on the letters the blue rises to about 127, the
    // picture's top row along the preview's bottom; elsewhere both stay flat.
    int letters = 0, background = 0;
    for (int r = 0; r < 128; ++r)
        for (int c = 0; c < 128; ++c) {
            const double want = 0.5 * logo_red_linear(img, (c + 0.5) / 128.0, (r + 0.5) / 128.0) * 255.0;
            if (want > 100.0) {
                ++letters;
                EXPECT_NEAR(preview_blue(shown, c, r), want, 6.0) << c << ", " << r;
                EXPECT_LE(preview_blue(flat, c, r), 3) << c << ", " << r;
            } else if (want == 0.0) {
                ++background;
                EXPECT_LE(preview_blue(shown, c, r), 3) << c << ", " << r;
            }
        }
    EXPECT_GT(letters, 500);
    EXPECT_GT(background, 5000);
}
