// The command line: what each argument list asks for.
#include "desktop/platform/options.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{

// Drives the command line's parser and its help text through plain function calls, without a
// window. The argument lists sit in one table of Case rows, which a single test runs through
// parse_options: a row that expects a usage error is held to the message, any other to the grid,
// the way and the API. The help text is then matched block by block for both window systems,
// whichever one the tests run on. Last come the geometry texts, from parse_geometry for one text
// to asked_geometry, which picks one from an argument list, and geometry_corner, which turns it
// into a position.
struct Case {
    std::vector<const char *> args;
    OptionAction action;
    // Compared only when no usage error is expected, so the number in the error rows does not
    // count. A line that names no grid gets 128.
    int grid;
    const char *error;                    // a part of the one line, when a usage error
    // Empty when the line names no way, which is not the same as naming readback.
    std::optional<VertexPath> vertices{}; // --vertices, when it runs
    // A row that leaves it out expects OpenGL, which a line without --api must give.
    DesktopApi api = DesktopApi::opengl;
};

constexpr const char *kSix = "readback, cpu, cpu-threads, vertex-fetch, feedback, compute";

// A repeated option counts by its last value, but in `--version --help` the first decides. An
// option that needs a value takes the next argument whatever it looks like: `--grid --help` is
// refused for the value '--help', while `-display --help` runs. Asking for help does not stop the
// reading: `--help --bogus` is an error and `--grid 64 --help` keeps its 64. The grid's ends 16
// and 2048 pass, 15 and 2049 do not, and a sign, a blank, a trailing letter or a number of twenty
// digits is refused.
const Case kCases[] = {
    {{}, OptionAction::run, 128, ""},
    {{"--help"}, OptionAction::help, 128, ""},
    {{"--version"}, OptionAction::version, 128, ""},
    {{"--grid", "--help"}, OptionAction::usage_error, 128, "not '--help'"},
    {{"--bogus", "--help"}, OptionAction::usage_error, 128, "unknown option '--bogus'"},
    // --help and --version on a line the program would refuse without them are usage errors too.
    {{"--help", "--bogus"}, OptionAction::usage_error, 0, "unknown option '--bogus'"},
    {{"--version", "extra"}, OptionAction::usage_error, 0, "unexpected argument 'extra'"},
    {{"extra", "--version"}, OptionAction::usage_error, 0, "unexpected argument 'extra'"},
    {{"--version", "--grid", "15"}, OptionAction::usage_error, 0, "not '15'"},
    {{"--grid", "64", "--help"}, OptionAction::help, 64, ""},
    {{"--version", "--help"}, OptionAction::version, 128, ""},
    {{"--help", "-display", ":3"}, OptionAction::help, 128, ""},
    {{"--grid", "256"}, OptionAction::run, 256, ""},
    {{"--grid=200"}, OptionAction::run, 200, ""},
    {{"--grid", "16"}, OptionAction::run, 16, ""},
    {{"--grid", "2048"}, OptionAction::run, 2048, ""},
    {{"--grid", "64", "--grid", "512"}, OptionAction::run, 512, ""},
    {{"--grid", "15"}, OptionAction::usage_error, 0, "from 16 to 2048, not '15'"},
    {{"--grid", "2049"}, OptionAction::usage_error, 0, "not '2049'"},
    {{"--grid", "abc"}, OptionAction::usage_error, 0, "not 'abc'"},
    {{"--grid", "128x"}, OptionAction::usage_error, 0, "not '128x'"},
    {{"--grid", "+128"}, OptionAction::usage_error, 0, "not '+128'"},
    {{"--grid", " 128"}, OptionAction::usage_error, 0, "not ' 128'"},
    {{"--grid", "99999999999999999999"}, OptionAction::usage_error, 0, "not '99999999999999999999'"},
    {{"--grid="}, OptionAction::usage_error, 0, "not ''"},
    {{"--grid"}, OptionAction::usage_error, 0, "--grid needs a number from 16 to 2048"},
    {{"-display", ":3", "-geometry", "320x240+0+0"}, OptionAction::run, 128, ""},
    {{"-iconic", "-direct", "-indirect", "-sync", "-gldebug"}, OptionAction::run, 128, ""},
    {{"-display", "--help"}, OptionAction::run, 128, ""}, // the display's name, however odd
    {{"-geometry"}, OptionAction::usage_error, 0, "option -geometry needs a value"},
    {{"-geometry", "640x"}, OptionAction::usage_error, 0, "-geometry takes WxH, +X+Y or WxH+X+Y"},
    {{"-geometry", "big", "--help"}, OptionAction::usage_error, 0, "not 'big'"},
    {{"-x"}, OptionAction::usage_error, 0, "unknown option '-x'"},
    {{"--grids", "128"}, OptionAction::usage_error, 0, "unknown option '--grids'"},
    {{"-"}, OptionAction::usage_error, 0, "unknown option '-'"},
    {{"logo.png"}, OptionAction::usage_error, 0, "unexpected argument 'logo.png'"},
    {{"--vertices", "cpu-threads"}, OptionAction::run, 128, "", VertexPath::cpu_threads},
    {{"--vertices=compute", "--grid", "64"}, OptionAction::run, 64, "", VertexPath::compute},
    {{"--vertices", "cpu", "--vertices", "readback"}, OptionAction::run, 128, "", VertexPath::readback},
    {{"--vertices", "gpu"},
     OptionAction::usage_error,
     0,
     "--vertices takes one of readback, cpu, cpu-threads, "
     "vertex-fetch, feedback, compute, not 'gpu'"},
    {{"--vertices=Readback"}, OptionAction::usage_error, 0, "not 'Readback'"},
    {{"--vertices="}, OptionAction::usage_error, 0, kSix},
    {{"--vertices"}, OptionAction::usage_error, 0, "--vertices needs one of readback, cpu,"},
    {{"--vertices", "--help"}, OptionAction::usage_error, 0, "not '--help'"},
    {{"--api", "vulkan"}, OptionAction::run, 128, "", {}, DesktopApi::vulkan},
    {{"--api=vulkan", "--vertices", "cpu"}, OptionAction::run, 128, "", VertexPath::cpu, DesktopApi::vulkan},
    {{"--api=opengl"}, OptionAction::run, 128, "", {}, DesktopApi::opengl},
    {{"--api", "opengl", "--api", "vulkan"}, OptionAction::run, 128, "", {}, DesktopApi::vulkan},
    {{"--api", "vulkan", "--api=opengl"}, OptionAction::run, 128, "", {}, DesktopApi::opengl},
    {{"--api", "metal"}, OptionAction::usage_error, 0, "--api takes one of opengl, vulkan, not 'metal'"},
    {{"--api", "Vulkan"}, OptionAction::usage_error, 0, "not 'Vulkan'"},
    {{"--api", "vulkan", "--api", "gl"}, OptionAction::usage_error, 0, "not 'gl'"},
    {{"--api="}, OptionAction::usage_error, 0, "not ''"},
    {{"--api"}, OptionAction::usage_error, 0, "--api needs one of opengl, vulkan"},
    {{"--api", "--help"}, OptionAction::usage_error, 0, "not '--help'"},
    {{"--help", "--api", "vulkan"}, OptionAction::help, 128, ""},
    {{"--version", "--api", "metal"}, OptionAction::usage_error, 0, "not 'metal'"},
};

} // namespace

TEST(Options, EachArgumentListAsksForWhatItSays)
{
    for (const Case &c : kCases) {
        // The brackets show where each argument starts and ends, so the blank in ' 128' can be
        // seen in a failure.
        std::string shown;
        for (const char *a : c.args)
            shown += std::string(" [") + a + "]";
        SCOPED_TRACE(shown);
        const Options o = parse_options(c.args);
        EXPECT_EQ(o.action, c.action);
        // The branch follows what the row expects, not what came back: a wrong action fails above
        // and the row's other checks still run.
        if (c.action == OptionAction::usage_error) {
            EXPECT_NE(o.error.find(c.error), std::string::npos) << o.error;
            EXPECT_EQ(o.error.rfind("ondalix: ", 0), 0u) << o.error;
            EXPECT_NE(o.error.find("see 'ondalix --help'"), std::string::npos) << o.error;
            EXPECT_EQ(o.error.find('\n'), std::string::npos) << "one line";
        } else {
            // Checked for help and version too, which keep the values read on the same line.
            EXPECT_EQ(o.grid, c.grid);
            EXPECT_EQ(o.vertices, c.vertices);
            EXPECT_EQ(o.api, c.api);
            EXPECT_TRUE(o.error.empty());
        }
    }
}

TEST(Options, UsageTextNamesEveryOptionAndKey)
{
    // Without an argument this must be the X11 text: -display and ../share/ondalix below are kept
    // out of the Windows one.
    const std::string text = usage_text();
    // The blank after a key's letter asks for it at the end of a word: "W " is not met by the W of
    // WxH.
    for (const char *word : {"--grid N",   "--help", "--version",   "-display",         "-geometry",       "W ",
                             "M ",         "F ",     "R ",          "{ and }",          "[ and ]",         "; and '",
                             ", and .",    "H ",     "logo.png",    "../share/ondalix", "--vertices NAME", "V ",
                             "--api NAME", "T ",     "cpu-threads", "vertex-fetch",     "feedback",        "compute"})
        EXPECT_NE(text.find(word), std::string::npos) << word;
    EXPECT_EQ(version_text(), "ondalix 1.0.0");
}

// The window system's own options as freeglut takes them on each: X's under X,
// and on Windows those that do something there, with no word of X.
TEST(Options, UsageTextListsTheWindowSystemsOptionsOfEachPlatform)
{
    const std::string x11 = usage_text(WindowSystem::x11), windows = usage_text(WindowSystem::windows);
    // Matched as one piece, from the heading to the empty line at its end, so an option added,
    // dropped or moved within the block fails.
    EXPECT_NE(x11.find("\nX options, taken by the window system:\n"
                       "  -display DISPLAY   the X display to open\n"
                       "  -geometry WxH+X+Y  the window's size and place\n"
                       "  -iconic            start as an icon\n"
                       "  -direct            ask for direct rendering\n"
                       "  -indirect          ask for indirect rendering\n"
                       "  -sync              synchronous X calls\n"
                       "  -gldebug           report GL errors\n\n"),
              std::string::npos)
        << x11;
    EXPECT_NE(windows.find("\nOptions taken by the window system:\n"
                           "  -geometry WxH+X+Y  the window's size and place\n"
                           "  -iconic            start minimised\n"
                           "  -gldebug           report GL errors\n\n"),
              std::string::npos)
        << windows;
    for (const char *x_word : {"X options", "X display", "X calls", "-display", "-direct", "-sync"})
        EXPECT_EQ(windows.find(x_word), std::string::npos) << x_word;
    // The rest is the same on both, but where each looks for the logo: the
    // zip's layout on Windows, no Linux tree.
    EXPECT_EQ(x11.substr(0, x11.find("\nX options")), windows.substr(0, windows.find("\nOptions taken")));
    const auto keys_of = [](const std::string &t) {
        return t.substr(t.find("\nKeys:"), t.find("\nFiles:") - t.find("\nKeys:"));
    };
    EXPECT_EQ(keys_of(x11), keys_of(windows));
    // Compared to the end of the text. Without the heading, find gives npos and substr throws,
    // which fails the test.
    EXPECT_EQ(x11.substr(x11.find("\nExit status:")), windows.substr(windows.find("\nExit status:")));
    EXPECT_NE(windows.find("\nFiles:\n  logo.png is looked for in resources\\ beside ondalix.exe.\n\n"),
              std::string::npos)
        << windows;
    EXPECT_EQ(windows.find("share"), std::string::npos) << windows;
    EXPECT_NE(x11.find("\nFiles:\n  logo.png is looked for in resources/ beside the executable, then in\n"
                       "  ../share/ondalix/ above it.\n\n"),
              std::string::npos)
        << x11;
}

// What a user reads of the ways and the keys, the ways' notes filled to 78 columns.
TEST(Options, UsageTextListsTheWaysAndTheKeys)
{
    const std::string text = usage_text(WindowSystem::x11);
    // The fill counts as much as the words: the notes start after 21 characters, and a line that
    // runs on is indented by the same 21.
    EXPECT_NE(text.find("  --vertices NAME    make the vertices another way, with its times at the\n"
                        "                     bottom left: readback (the default), cpu, cpu-threads,\n"
                        "                     vertex-fetch, feedback (OpenGL 3.0), compute (OpenGL 4.3)\n"
                        "  --api NAME         the graphics API to draw with: opengl (the default) or\n"
                        "                     vulkan (on Linux)\n"),
              std::string::npos)
        << text;
    // One piece from the heading to the line on quitting, so the order of the rows counts and a
    // new key fails here until it is added.
    EXPECT_NE(text.find("Keys:\n"
                        "  up, down arrow     tilt the mesh\n"
                        "  W                  wireframe on and off\n"
                        "  M                  mesh on and off\n"
                        "  F                  full screen on and off\n"
                        "  R                  rings on and off\n"
                        "  { and }            ripple frequency down and up\n"
                        "  [ and ]            ripple height down and up\n"
                        "  ; and '            logo height down and up\n"
                        "  , and .            twirl the grid one way or the other\n"
                        "  H                  the key list on and off\n"
                        "  V                  the next way to make the vertices, with its times\n"
                        "  T                  the status line on and off\n"
                        "  D                  the current way's data path with its costs on and off\n"
                        "  G                  the graph of the passes' times on and off\n"
                        "Close the window to quit.\n"),
              std::string::npos)
        << text;
}

// X's geometry texts as XParseGeometry reads them, and those it would take
// with a number a window cannot have or leave half read.
TEST(Options, GeometryAsksForASizeAPlaceOrBoth)
{
    // An empty `asked` means the text is refused. Fields a row leaves out keep their defaults and
    // are compared too, so a size alone must not set a place. Offsets are kept without their sign:
    // +0-20 gives y 20 and from_bottom, and -0-0 needs both flags because a 0 could not show its
    // side. Sizes up to 32767 pass and 0 does not, a number of eleven digits is refused and not
    // wrapped, a place needs both offsets, and text left over, even a blank, refuses the whole.
    const struct {
        const char *text;
        std::optional<WindowGeometry> asked;
    } cases[] = {
        {"640x480", WindowGeometry{.size = true, .w = 640, .h = 480}},
        {"=640X480", WindowGeometry{.size = true, .w = 640, .h = 480}},
        {"+30+40", WindowGeometry{.place = true, .x = 30, .y = 40}},
        {"640x480+30+40", WindowGeometry{.size = true, .place = true, .w = 640, .h = 480, .x = 30, .y = 40}},
        {"-0-0", WindowGeometry{.place = true, .from_right = true, .from_bottom = true}},
        {"+0-20", WindowGeometry{.place = true, .y = 20, .from_bottom = true}},
        {"32767x1", WindowGeometry{.size = true, .w = 32767, .h = 1}},
        {"", std::nullopt},
        {"=", std::nullopt},
        {"640", std::nullopt},
        {"640x", std::nullopt},
        {"x480", std::nullopt},
        {"0x480", std::nullopt},
        {"640x0", std::nullopt},
        {"32768x100", std::nullopt},
        {"99999999999x100", std::nullopt},
        {"+30", std::nullopt},
        {"+30+", std::nullopt},
        {"+30+40+5", std::nullopt},
        {"+-30+40", std::nullopt},
        {"640x480 ", std::nullopt},
        {"640x480+30+40x", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parse_geometry(c.text), c.asked) << "'" << c.text << "'";

    // The last -geometry counts, its place from the screen's far edges when
    // asked: -0-0 puts the window in the bottom-right corner.
    const std::vector<const char *> args = {"-geometry", "+5+5", "--grid", "64", "-geometry", "-0-10"};
    // The second -geometry replaces the first as a whole, so nothing of +5+5 is left, and the
    // --grid between them is passed over.
    const std::optional<WindowGeometry> asked = asked_geometry(args);
    ASSERT_TRUE(asked);
    int x = 0, y = 0;
    // From the far edges the window's own size comes off as well: 1280 - 800 - 0 gives x 480 and
    // 1024 - 600 - 10 gives y 414.
    geometry_corner(*asked, 800, 600, 1280, 1024, x, y);
    EXPECT_EQ(x, 480);
    EXPECT_EQ(y, 414);
    // A line without -geometry gives an empty optional, so a caller can tell it from a place at
    // +0+0.
    EXPECT_FALSE(asked_geometry(std::vector<const char *>{"--grid", "64"}));
}
