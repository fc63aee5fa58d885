// The real program's ways to make the vertices: the status line from the start
// with --vertices, hidden by T and shown again by V, V's one line about what
// the renderer skips, and the ends of --vertices with a name the program does
// not know or a path the renderer cannot run.
#include "tests/desktop/support/each_api.h"
#include "tests/desktop/support/shell.h"
#include "tests/desktop/support/x_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

// The help's green in the window's bottom 24 rows, where the status line stands.
size_t status_pixels(const ScreenRgb &img)
{
    size_t n = 0;
    for (int y = std::max(0, img.height - 24); y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const unsigned char *c = img.at(x, y);
            n += c[0] < 100 && c[1] > 200 && c[2] < 100;
        }
    return n;
}

size_t count_of(const std::string &text, const std::string &part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace

class StatusLine : public OnEachApi
{
};
ONDALIX_ON_EACH_API(StatusLine);

// On OpenGL on a 2.1 renderer, which skips two ways; lavapipe runs all six.
TEST_P(StatusLine, FromTheStartHidesWithTAndComesBackWithV)
{
    const bool vulkan = GetParam() == TestApi::vulkan;
    std::vector<std::pair<std::string, std::string>> environment = env();
    if (!vulkan)
        environment.emplace_back("MESA_GL_VERSION_OVERRIDE", "2.1");
    Program p(environment, ONDALIX_PROGRAM, "", args({"--vertices", "cpu"}));
    ASSERT_TRUE(p.wait_window()) << p.output();
    const auto shown = [](const ScreenRgb &g) { return status_pixels(g) > 100; };
    EXPECT_GT(status_pixels(p.grab_when(shown)), 100u);
    p.key(XK_t);
    EXPECT_EQ(status_pixels(p.grab_when([](const ScreenRgb &g) { return status_pixels(g) == 0; })), 0u);
    // V shows it again with the next path, and says once what this renderer skips.
    p.key(XK_v);
    const ScreenRgb next = p.grab_when(shown);
    EXPECT_GT(status_pixels(next), 100u);
    // The next V names the path after it: once the line has changed, V has been taken.
    p.key(XK_v);
    const auto line = [](const ScreenRgb &g) {
        return std::vector<unsigned char>(g.rgb.end() - static_cast<ptrdiff_t>(g.width) * 24 * 3, g.rgb.end());
    };
    EXPECT_NE(line(p.grab_when([&](const ScreenRgb &g) { return line(g) != line(next); })), line(next));
    ASSERT_TRUE(p.running()) << p.output();
    const std::string out = without_mesa_lines(p.stop());
    EXPECT_EQ(count_of(out, "V skips"), vulkan ? 0u : 1u) << out;
    if (!vulkan) {
        EXPECT_NE(out.find("feedback needs OpenGL 3.0"), std::string::npos) << out;
        EXPECT_NE(out.find("compute needs OpenGL 4.3"), std::string::npos) << out;
    }
}

TEST_P(StatusLine, NotInTheDefaultFrame)
{
    Program p(env(), ONDALIX_PROGRAM, "", args());
    ASSERT_TRUE(p.wait_window()) << p.output();
    p.settle();
    EXPECT_EQ(status_pixels(p.grab()), 0u);
}

TEST(Vertices, APathTheRendererCannotRunEndsWithItsLineAndStatusOne)
{
    struct Case {
        const char *version, *path, *line;
    };
    const Case cases[] = {
        {"3.0", "compute", "compute needs OpenGL 4.3 for a compute shader, and this renderer has OpenGL 3.0\n"},
        {"2.1", "feedback", "feedback needs OpenGL 3.0 for transform feedback, and this renderer has OpenGL 2.1\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        Program p({{"MESA_GL_VERSION_OVERRIDE", c.version}}, ONDALIX_PROGRAM, "", {"--vertices", c.path});
        EXPECT_EQ(p.wait_exit(std::chrono::seconds(20)), 1);
        const std::string out = without_mesa_lines(p.output());
        ASSERT_GE(out.size(), std::strlen(c.line)) << out;
        EXPECT_EQ(out.substr(out.size() - std::strlen(c.line)), c.line) << out;
    }
}

TEST(Vertices, AnUnknownNameIsAUsageErrorNamingTheSix)
{
    TempDir dir;
    std::string out, err;
    const int status =
        run_shell("{ env -u DISPLAY '" ONDALIX_PROGRAM "' --vertices gpu 2>'" + dir.path() + "/err'; }", out);
    run_shell("cat '" + dir.path() + "/err'", err);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "ondalix: --vertices takes one of readback, cpu, cpu-threads, vertex-fetch, feedback, compute, "
                   "not 'gpu'; see 'ondalix --help'\n");
}
