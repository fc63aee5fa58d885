// The real program's logo as a person sees it on the preview: the shipped
// picture standing out of a flat field, the right way round.
#include "desktop/renderer/opengl/field.h"
#include "tests/desktop/support/each_api.h"
#include "tests/desktop/support/x_session.h"
#include "tests/model/field.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{

// Help and mesh off, ripples flattened: the preview's blue is the height alone.
// The picture once the program has taken every key, which on a busy machine
// may be seconds later: nothing but the background outside the preview, and the
// preview standing still over three grabs.
ScreenRgb bare_preview(Program &p)
{
    p.key(XK_h);
    p.key(XK_m);
    for (int i = 0; i < 5; ++i)
        p.key(XK_bracketleft);
    auto bare = [](const ScreenRgb &g) {
        const int top = g.height - static_cast<int>(g.height * 0.7) - 128, left = g.width / 2 - 128;
        for (int y = 1; y < g.height; ++y)
            for (int x = 1; x < g.width; ++x) {
                const unsigned char *c = g.at(x, y);
                const bool preview = x >= left - 2 && x < left + 258 && y >= top - 2 && y < top + 258;
                if (!preview && !(c[0] == 76 && c[1] == 102 && c[2] == 128))
                    return false;
            }
        return true;
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    ScreenRgb last = p.grab();
    for (int still = 0; still < 2 && std::chrono::steady_clock::now() < end;) {
        p.settle(std::chrono::milliseconds(150));
        ScreenRgb g = p.grab();
        still = bare(g) && g.rgb == last.rgb ? still + 1 : 0;
        last = std::move(g);
    }
    return last;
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

class LogoOnScreen : public OnEachApi
{
};
ONDALIX_ON_EACH_API(LogoOnScreen);

TEST_P(LogoOnScreen, ShippedLogoStandsOutOfTheFlatPreview)
{
    const DecodedImage img = decode_png(ONDALIX_SOURCE_DIR "/resources/logo.png");
    ASSERT_EQ(img.error, "");
    const model::Logo red = model::logo_of(img);

    Program with_logo(env(), ONDALIX_PROGRAM, "", args());
    ASSERT_TRUE(with_logo.wait_window());
    const ScreenRgb shown = bare_preview(with_logo);
    EXPECT_EQ(with_logo.stop().find("Cannot load logo"), std::string::npos);

    // The same program where no logo.png can be found.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ondalix-nologo-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path exe = dir / std::filesystem::path(ONDALIX_PROGRAM).filename();
    std::filesystem::copy_file(ONDALIX_PROGRAM, exe, std::filesystem::copy_options::overwrite_existing);
    Program without_logo(env(), exe.string(), dir.string(), args());
    ASSERT_TRUE(without_logo.wait_window());
    const ScreenRgb flat = bare_preview(without_logo);
    EXPECT_NE(without_logo.stop().find("Cannot load logo logo.png: No such file or directory\n"), std::string::npos);
    std::filesystem::remove_all(dir);

    // The relief is 0.5 x red: on the letters the blue rises to about 127, the
    // picture's top row along the preview's bottom; elsewhere both stay flat.
    int letters = 0, background = 0;
    for (int r = 0; r < 128; ++r)
        for (int c = 0; c < 128; ++c) {
            const double want = 0.5 * model::logo_red(red, (c + 0.5) / 128.0, (r + 0.5) / 128.0) * 255.0;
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
