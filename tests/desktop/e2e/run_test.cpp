// `make run` on a machine with no display and `make screenshot`: the pictures
// they leave behind show the window as a person would see it.
#include "tests/desktop/support/shell.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

bool is_background(const unsigned char *p)
{
    // The clear colour 0.3, 0.4, 0.5.
    return std::abs(p[0] - 77) <= 2 && std::abs(p[1] - 102) <= 2 && std::abs(p[2] - 128) <= 2;
}

// Light green pixels of the help text in the top rows between columns x0 and
// x1, leaving out the preview, whose top-left corner is green too.
int help_pixels(const ScreenRgb &img, int x0, int x1)
{
    int n = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char *p = img.at(x, y);
            n += p[1] > 200 && p[0] < 120 && p[2] < 120 && (x < 250 || y < 50);
        }
    return n;
}

} // namespace

TEST(MakeRun, WithoutDisplaySavesThePictureOfTheWindow)
{
    TempDir dir;
    std::string out;
    const int status = run_shell("cd '" + dir.path() + "' && env -u DISPLAY ONDALIX_RUN_SECONDS=2 sh " +
                                     ONDALIX_SOURCE_DIR "/tools/run.sh " ONDALIX_PROGRAM,
                                 out);
    ASSERT_EQ(status, 0) << out;
    const std::string picture = dir.path() + "/ondalix.png";
    EXPECT_NE(out.find("Saved a picture of the window: " + picture + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("GL_APPLE_float_pixels"), std::string::npos) << "the start-up report reaches the user\n" << out;

    const ScreenRgb img = read_png(picture);
    ASSERT_EQ(img.width, 800);
    ASSERT_EQ(img.height, 600);

    // Rows count from the top. The preview covers x 272..527 and y 52..307.
    for (auto [x, y] : {std::pair{0, 0}, {799, 0}, {0, 599}, {799, 599}, {400, 46}, {266, 180}, {533, 180}})
        EXPECT_TRUE(is_background(img.at(x, y))) << "background at " << x << "," << y;

    // The preview shows x in red growing to the right and y in green growing
    // upwards; the mesh hides its bottom rows.
    const unsigned char *top_left = img.at(278, 58), *top_right = img.at(521, 58);
    const unsigned char *bottom_left = img.at(278, 270), *bottom_right = img.at(521, 270);
    EXPECT_LT(top_left[0], 80);
    EXPECT_GT(top_left[1], 170);
    EXPECT_GT(top_right[0], 170);
    EXPECT_GT(top_right[1], 170);
    EXPECT_LT(bottom_left[0], 80);
    EXPECT_LT(bottom_left[1], 80);
    EXPECT_GT(bottom_right[0], 170);
    EXPECT_LT(bottom_right[1], 80);

    // The mesh, white to blue by height, fills the lower middle of the window.
    for (auto [x, y] : {std::pair{400, 480}, {400, 590}, {200, 560}, {600, 560}}) {
        const unsigned char *p = img.at(x, y);
        EXPECT_TRUE(p[2] > 170 && !is_background(p)) << "mesh at " << x << "," << y;
    }

    // The help text in the top-left corner and nowhere right of it.
    EXPECT_GT(help_pixels(img, 0, 250), 500);
    EXPECT_EQ(help_pixels(img, 250, 800), 0);
}

// A run length that is no whole number of seconds from 1 to what the picture's
// wait in milliseconds holds is refused before anything starts: no
// announcement, no picture. Past that the milliseconds wrapped into a wait
// that ended at once.
TEST(MakeRun, RunSecondsOtherThanWholeSecondsAreRefused)
{
    for (const char *seconds :
         {"0", "-1", "1.5", "abc", "2s", " 3", "2147484", "9223372036854776", "18446744073709551617"}) {
        TempDir dir;
        std::string out;
        const int status = run_shell("cd '" + dir.path() + "' && env -u DISPLAY ONDALIX_RUN_SECONDS='" + seconds +
                                         "' sh " ONDALIX_SOURCE_DIR "/tools/run.sh " ONDALIX_PROGRAM,
                                     out);
        EXPECT_EQ(status, 1) << seconds;
        EXPECT_EQ(out, std::string("ONDALIX_RUN_SECONDS must be a whole number of seconds from 1 to 2147483, not \"") +
                           seconds + "\".\n")
            << seconds;
        EXPECT_FALSE(file_exists(dir.path() + "/ondalix.png")) << seconds;
    }
}

// A wait the screenshot cannot hold is a usage error, not a wait cut short.
TEST(MakeScreenshot, SettleTimesPastAnIntAreRefused)
{
    for (const char *ms : {"2147483648", "9223372036854776000", "-5", "1e3", ""}) {
        TempDir dir;
        const std::string picture = dir.path() + "/settle.png";
        std::string out;
        EXPECT_EQ(run_shell("sh " ONDALIX_SOURCE_DIR "/tools/picture.sh " ONDALIX_PROGRAM " '" + picture +
                                "' --settle '" + ms + "'",
                            out),
                  2)
            << ms << "\n"
            << out;
        EXPECT_NE(out.find("usage: ondalix-screenshot"), std::string::npos) << ms << "\n" << out;
        EXPECT_FALSE(file_exists(picture)) << ms;
    }
}

TEST(MakeScreenshot, KeysReachTheProgram)
{
    // "3m" toggles the mesh three times, off; "H" needs Shift and toggles help off.
    TempDir dir;
    const std::string picture = dir.path() + "/keys.png";
    std::string out;
    ASSERT_EQ(run_shell("sh " ONDALIX_SOURCE_DIR "/tools/picture.sh " ONDALIX_PROGRAM " '" + picture +
                            "' --settle 500 --keys 3mH",
                        out),
              0)
        << out;
    const ScreenRgb img = read_png(picture);
    ASSERT_EQ(img.width, 800);
    ASSERT_EQ(img.height, 600);
    for (auto [x, y] : {std::pair{400, 480}, {400, 590}, {200, 560}, {600, 560}})
        EXPECT_TRUE(is_background(img.at(x, y))) << "no mesh at " << x << "," << y;
    EXPECT_EQ(help_pixels(img, 0, 250), 0);
}

// A failure before Xvfb is started (here mkfifo's) ends the script with that
// failure's own message, and the clean-up has no server to stop.
TEST(WithXvfb, AFailureBeforeTheServerStartsSaysOnlyWhatFailed)
{
    TempDir dir;
    std::string out;
    ASSERT_EQ(run_shell("printf '#!/bin/sh\\necho \"mkfifo: refused\" >&2\\nexit 1\\n' >'" + dir.path() +
                            "/mkfifo' && chmod +x '" + dir.path() + "/mkfifo'",
                        out),
              0)
        << out;
    const int status =
        run_shell("PATH='" + dir.path() + "':\"$PATH\" sh " ONDALIX_SOURCE_DIR "/tools/with-xvfb.sh true", out);
    EXPECT_NE(status, 0);
    EXPECT_EQ(out, "mkfifo: refused\n");
}
