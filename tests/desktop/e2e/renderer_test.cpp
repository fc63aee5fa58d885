// The start-up report and its outcome on the renderers that Mesa's overrides
// make out of llvmpipe. One row of kRenderers per renderer; add rows freely.
#include "tests/desktop/support/x_session.h"

#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace
{

struct RendererCase {
    const char *name; // test name: letters, digits and underscores
    std::vector<std::pair<std::string, std::string>> env;
    std::string first_line; // pattern of the renderer and version line
    const char *rows;       // expected digits of rows 1 to 9
    bool stops;             // a required row is missing: message and exit status 1
};

// Names the test in ctest's list.
void PrintTo(const RendererCase &c, std::ostream *os) { *os << c.name; }

const char *const kEveryRowName = "-GL_EXT_framebuffer_object -GL_ARB_pixel_buffer_object "
                                  "-GL_ARB_vertex_buffer_object -GL_ARB_shader_objects "
                                  "-GL_ARB_shading_language_100 -GL_ARB_vertex_shader -GL_ARB_fragment_shader "
                                  "-GL_ARB_texture_rectangle -GL_APPLE_float_pixels -GL_ARB_texture_float";

const std::string kLlvmpipe = R"(llvmpipe \(LLVM [0-9.]+, [0-9]+ bits\) )";

const std::vector<RendererCase> kRenderers = {
    {"llvmpipe", {}, kLlvmpipe + R"(4\.5 \(Compatibility Profile\) Mesa [0-9.]+)", "111111111", false},
    // The older versions the program is made for: every feature still advertised by name.
    {"gl21", {{"MESA_GL_VERSION_OVERRIDE", "2.1"}}, kLlvmpipe + R"(2\.1 Mesa [0-9.]+)", "111111111", false},
    {"gl20", {{"MESA_GL_VERSION_OVERRIDE", "2.0"}}, kLlvmpipe + R"(2\.0 Mesa [0-9.]+)", "111111111", false},
    {"gl15", {{"MESA_GL_VERSION_OVERRIDE", "1.5"}}, kLlvmpipe + R"(1\.5 Mesa [0-9.]+)", "111111111", false},
    // Every name advertised, but no texture objects in the core of 1.0.
    {"gl10", {{"MESA_GL_VERSION_OVERRIDE", "1.0"}}, kLlvmpipe + R"(1\.0 Mesa [0-9.]+)", "111111111", true},
    {"gl11", {{"MESA_GL_VERSION_OVERRIDE", "1.1"}}, kLlvmpipe + R"(1\.1 Mesa [0-9.]+)", "111111111", false},
    // Each version-0 row alone missing. Mesa prints that it cannot really switch
    // the framebuffer object off, but leaves its name out of the list.
    {"no_framebuffer_object",
     {{"MESA_EXTENSION_OVERRIDE", "-GL_EXT_framebuffer_object"}},
     kLlvmpipe + R"(4\.5 \(Compatibility Profile\) Mesa [0-9.]+)",
     "011111111",
     true},
    // Without rectangle textures Mesa offers no more than 3.0.
    {"no_texture_rectangle",
     {{"MESA_EXTENSION_OVERRIDE", "-GL_ARB_texture_rectangle"}},
     kLlvmpipe + R"(3\.0 Mesa [0-9.]+)",
     "111111101",
     true},
    // Rows 2 to 7 met by version alone; the two version-0 rows fail.
    {"gl21_no_names",
     {{"MESA_GL_VERSION_OVERRIDE", "2.1"}, {"MESA_EXTENSION_OVERRIDE", kEveryRowName}},
     kLlvmpipe + R"(2\.1 Mesa [0-9.]+)",
     "011111100",
     true},
    {"gl20_no_pixel_buffers",
     {{"MESA_GL_VERSION_OVERRIDE", "2.0"}, {"MESA_EXTENSION_OVERRIDE", "-GL_ARB_pixel_buffer_object"}},
     kLlvmpipe + R"(2\.0 Mesa [0-9.]+)",
     "101111111",
     true},
    // Row 3 by version even without its name; rows 2 and 4 to 7 need theirs.
    // At 1.5 Mesa does not advertise the framebuffer object either.
    {"gl15_shader_names_removed",
     {{"MESA_GL_VERSION_OVERRIDE", "1.5"},
      {"MESA_EXTENSION_OVERRIDE", "-GL_ARB_pixel_buffer_object -GL_ARB_vertex_buffer_object -GL_ARB_shader_objects "
                                  "-GL_ARB_shading_language_100 -GL_ARB_vertex_shader -GL_ARB_fragment_shader"}},
     kLlvmpipe + R"(1\.5 Mesa [0-9.]+)",
     "001000011",
     true},
    // The optional row alone missing: 8-bit formats, and the program runs on.
    // Without float textures Mesa offers no more than 2.1.
    {"no_texture_float",
     {{"MESA_EXTENSION_OVERRIDE", "-GL_ARB_texture_float"}},
     kLlvmpipe + R"(2\.1 Mesa [0-9.]+)",
     "111111110",
     false},
};

const char *const kRowNames[9] = {
    "GL_EXT_framebuffer_object", "GL_ARB_pixel_buffer_object",  "GL_ARB_vertex_buffer_object",
    "GL_ARB_shader_objects",     "GL_ARB_shading_language_100", "GL_ARB_vertex_shader",
    "GL_ARB_fragment_shader",    "GL_ARB_texture_rectangle",    "GL_APPLE_float_pixels"};

// Everything after the renderer line, written out for the given digits.
std::string expected_after_first_line(const RendererCase &c)
{
    const std::string separator(34, '-');
    std::string out = separator + "\n";
    for (int i = 0; i < 9; ++i) {
        std::string line = kRowNames[i];
        line.resize(32, ' ');
        out += line + " " + c.rows[i] + "\n";
    }
    out += separator + "\n";
    if (c.stops)
        out += "Required functionality not available on this renderer.\n";
    return out;
}

bool is_background(const unsigned char *c) { return c[0] == 76 && c[1] == 102 && c[2] == 128; }

// What is wrong with the first frames of an 800 by 600 window, or "": the
// background above the preview on the right, the preview square filled with the
// height field, and the mesh below it.
std::string first_frame_problem(const ScreenRgb &g)
{
    if (g.width != 800 || g.height != 600)
        return "window of " + std::to_string(g.width) + " x " + std::to_string(g.height);
    auto count = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += is_background(g.at(x, y)) ? 1 : 0;
        return n;
    };
    std::string problem;
    if (count(600, 1, 800, 40) != 200 * 39)
        problem += "the top right is not all background; ";
    if (count(272, 52, 528, 308) > 256 * 256 / 20)
        problem += "the preview square shows the background; ";
    if (count(1, 320, 800, 600) > 799 * 280 / 2)
        problem += "no mesh below the preview; ";
    return problem;
}

// The window's first frames, grabbed until they look right or some seconds pass.
std::string first_frame_problem(Program &p)
{
    std::string problem;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    do {
        problem = first_frame_problem(p.grab());
        if (problem.empty())
            break;
        p.settle(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < end);
    return problem;
}

class Renderer : public testing::TestWithParam<RendererCase>
{
};

} // namespace

TEST_P(Renderer, ReportAndOutcome)
{
    const RendererCase &c = GetParam();
    Program p(c.env);
    std::string out;
    if (c.stops) {
        EXPECT_EQ(p.wait_exit(std::chrono::seconds(20)), 1) << "the mended failure status";
        out = p.stop();
    } else {
        EXPECT_TRUE(p.wait_window()) << p.output();
        EXPECT_EQ(first_frame_problem(p), "");
        EXPECT_TRUE(p.running()) << "the program runs on";
        out = p.stop();
    }
    out = without_mesa_lines(out);

    const size_t eol = out.find('\n');
    ASSERT_NE(eol, std::string::npos) << out;
    const std::string first = out.substr(0, eol);
    EXPECT_TRUE(std::regex_match(first, std::regex(c.first_line))) << first;
    EXPECT_EQ(out.substr(eol + 1), expected_after_first_line(c));
}

INSTANTIATE_TEST_SUITE_P(Mesa, Renderer, testing::ValuesIn(kRenderers),
                         [](const testing::TestParamInfo<RendererCase> &info) { return std::string(info.param.name); });
