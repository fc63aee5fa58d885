// The real program's ways to make the vertices: the status line from the start
// with --vertices, hidden by T and shown again by V, V's one line about what
// the renderer skips, and the ends of --vertices with a name the program does
// not know or a path the renderer cannot run.
#include "tests/desktop/support/shell.h"
#include "tests/desktop/support/x_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>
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

// The status line read by its 8-pixel cells from x = 10: each a character
// with ink (the help's green) or a space, words the runs of inked cells.
struct Word {
    int cells = 0;
    int dot = -1; // the cell of a '.', the only glyph inked in no more than three rows at the baseline
};

std::vector<Word> status_words(const ScreenRgb &img)
{
    std::vector<Word> words;
    bool in_word = false;
    for (int x0 = 10; x0 + 8 <= img.width; x0 += 8) {
        int pixels = 0, top = img.height, bottom = -1;
        for (int y = std::max(0, img.height - 24); y < img.height; ++y)
            for (int x = x0; x < x0 + 8; ++x) {
                const unsigned char *c = img.at(x, y);
                if (c[0] < 100 && c[1] > 200 && c[2] < 100) {
                    ++pixels;
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        if (pixels == 0) {
            in_word = false;
            continue;
        }
        if (!in_word)
            words.emplace_back();
        in_word = true;
        if (bottom - top < 3 && pixels <= 5)
            words.back().dot = words.back().cells;
        ++words.back().cells;
    }
    return words;
}

// One figure of the line: "n/a", or milliseconds with `whole` digits before
// the point and `decimals` after it ("%.2f" below a millisecond, "%.1f" above).
struct Figure {
    bool shown = false;
    int whole = 0, decimals = 0;
};

// The field, mesh and frame figures of "API path: field F  mesh F  frame F
// (V next, T hide)", read from the words' lengths, wherever the labels start;
// none while the line shows the frame alone.
std::optional<std::array<Figure, 3>> figures_from(const std::vector<Word> &w, size_t at)
{
    std::array<Figure, 3> out{};
    for (size_t k = 0; k < 3; ++k) {
        const int label = k == 1 ? 4 : 5; // field, mesh, frame
        if (at + 1 >= w.size() || w[at].cells != label)
            return std::nullopt;
        const Word &f = w[at + 1];
        if (f.cells == 3 && f.dot < 0) {
            at += 2; // n/a
            continue;
        }
        if (f.dot < 1 || at + 2 >= w.size() || w[at + 2].cells != 2)
            return std::nullopt;
        out[k] = {true, f.dot, f.cells - f.dot - 1};
        at += 3; // the figure and "ms"
    }
    // "(V next, T hide)" ends the line.
    if (at + 4 != w.size() || w[at].cells != 2 || w[at + 3].cells != 5)
        return std::nullopt;
    return out;
}

std::optional<std::array<Figure, 3>> status_figures(const ScreenRgb &img)
{
    const std::vector<Word> w = status_words(img);
    for (size_t at = 1; at < 5; ++at)
        if (const auto figures = figures_from(w, at))
            return figures;
    return std::nullopt;
}

// Grabs of the program's status line for `seconds` once it shows per-pass
// figures, each figure judged by `sane`.
void expect_figures(Program &p, int seconds, const std::function<void(const char *, const Figure &)> &sane)
{
    const ScreenRgb first =
        p.grab_when([](const ScreenRgb &g) { return status_figures(g).has_value(); }, std::chrono::seconds(90));
    ASSERT_TRUE(status_figures(first).has_value()) << "no per-pass status line";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int read = 0;
    for (ScreenRgb g = first;; g = p.grab()) {
        if (const auto figures = status_figures(g)) {
            ++read;
            for (size_t k = 0; k < 3; ++k)
                sane(k == 0 ? "field" : k == 1 ? "mesh" : "frame", (*figures)[k]);
        }
        if (std::chrono::steady_clock::now() > until)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    EXPECT_GT(read, 1);
}

size_t count_of(const std::string &text, const std::string &part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(Vertices, StatusLineFromTheStartHidesWithTAndComesBackWithV)
{
    Program p({{"MESA_GL_VERSION_OVERRIDE", "2.1"}}, ONDALIX_PROGRAM, "", {"--vertices", "cpu"});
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
    EXPECT_EQ(count_of(out, "V skips"), 1u) << out;
    EXPECT_NE(out.find("feedback needs OpenGL 3.0"), std::string::npos) << out;
    EXPECT_NE(out.find("compute needs OpenGL 4.3"), std::string::npos) << out;
}

TEST(Vertices, TheDefaultFrameHasNoStatusLine)
{
    Program p;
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

// A big field on the desktop's renderer: no pass of 2048 by 2048 points takes
// under a millisecond, nor the hundred seconds and more of a query whose start
// the GL never wrote (the clock since boot). Each figure is "n/a" or a
// time of tenths of a millisecond, one to five digits before the point.
TEST(Vertices, ABigFieldShowsOnlyTimesOfItsPasses)
{
    Program p({}, ONDALIX_PROGRAM, "", {"--grid", "2048", "--vertices", "compute"});
    ASSERT_TRUE(p.wait_window(std::chrono::seconds(60))) << p.output();
    expect_figures(p, 12, [](const char *what, const Figure &f) {
        if (f.shown) {
            EXPECT_TRUE(f.decimals == 1 && f.whole >= 1 && f.whole <= 5)
                << what << ": " << f.whole << " digits, " << f.decimals << " decimals";
        }
    });
    EXPECT_TRUE(p.running()) << p.output();
}

// llvmpipe without worker threads, as on one core, rasterises at the flush,
// after the field pass's query has ended: transform feedback's work is done
// outside it, and its field is "n/a", never the nothing the query saw. At 16 by
// 16 points the check frame's wait is under a millisecond (which proved the
// timestamps right before); at 128 by 128 the work itself is more than that.
TEST(Vertices, OnOneCoreTheFieldOfFeedbackIsNotTheNothingItsQuerySaw)
{
    for (const char *grid : {"16", "128"}) {
        SCOPED_TRACE(grid);
        Program p({{"LP_NUM_THREADS", "0"}}, ONDALIX_PROGRAM, "", {"--grid", grid, "--vertices", "feedback"});
        ASSERT_TRUE(p.wait_window()) << p.output();
        const bool small = std::strcmp(grid, "16") == 0;
        expect_figures(p, 3, [small](const char *what, const Figure &f) {
            if (std::strcmp(what, "field") == 0 && f.shown) {
                EXPECT_TRUE(!small && f.decimals == 1)
                    << "field shows " << f.whole << " and " << f.decimals << " digits, not n/a";
            }
        });
    }
}
