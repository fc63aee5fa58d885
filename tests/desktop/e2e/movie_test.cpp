// The moving picture of `make screenshot`: the real window filmed while it is
// driven, packed into an animated WebP small enough for a slow link.
#include "tests/desktop/support/shell.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace
{

struct FrameInfo {
    int width = 0, height = 0, duration = 0;
};

// The rows of `webpmux -info`'s frame table: number, width, height, alpha, x and
// y offset, duration, ...
std::vector<FrameInfo> frames_of(const std::string &info)
{
    std::vector<FrameInfo> frames;
    std::istringstream in(info);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::string number, alpha;
        FrameInfo f;
        int x = 0, y = 0;
        if (row >> number >> f.width >> f.height >> alpha >> x >> y >> f.duration && number.back() == ':')
            frames.push_back(f);
    }
    return frames;
}

} // namespace

TEST(MakeScreenshot, FilmsTheMovingWindowIntoASmallAnimatedWebP)
{
    TempDir dir;
    const std::string movie = dir.path() + "/ondalix.webp";
    std::string out;
    ASSERT_EQ(run_shell("sh " ONDALIX_SOURCE_DIR "/tools/movie.sh " ONDALIX_PROGRAM " '" + movie + "'", out), 0) << out;
    EXPECT_NE(out.find("Saved " + movie + " (90 frames"), std::string::npos) << out;

    ASSERT_EQ(run_shell("wc -c <'" + movie + "'", out), 0);
    EXPECT_LE(std::stol(out), 2L * 1024 * 1024);

    ASSERT_EQ(run_shell("webpmux -info '" + movie + "'", out), 0) << out;
    EXPECT_NE(out.find("Canvas size: 800 x 600"), std::string::npos) << out;
    EXPECT_NE(out.find("Loop Count : 0"), std::string::npos) << out;
    // Each frame after the first keeps only what changed since the one before,
    // and one that did not change at all lengthens the one before. The surface
    // moves in every frame the program draws; on a busy machine it may draw
    // fewer than ten a second, so only most of the film is asked to move.
    const std::vector<FrameInfo> frames = frames_of(out);
    ASSERT_GE(frames.size(), 45u) << out;
    int duration = 0;
    size_t moving = 0;
    for (const FrameInfo &f : frames) {
        duration += f.duration;
        moving += f.width * f.height >= 300 * 200;
    }
    EXPECT_EQ(duration, 9000);
    EXPECT_GE(moving, 45u) << out;

    // The first frame is the whole window as the program starts: the preview's
    // corners (x in red, y in green) and the mesh below it.
    ASSERT_EQ(run_shell("cd '" + dir.path() +
                            "' && webpmux -get frame 1 ondalix.webp -o first.webp && dwebp first.webp -o first.png",
                        out),
              0)
        << out;
    const ScreenRgb first = read_png(dir.path() + "/first.png");
    ASSERT_EQ(first.width, 800);
    ASSERT_EQ(first.height, 600);
    EXPECT_GT(first.at(278, 58)[1], 160) << "green top-left of the preview";
    EXPECT_GT(first.at(521, 58)[0], 160) << "red and green top-right";
    EXPECT_GT(first.at(400, 560)[2], 160) << "the mesh";
}
