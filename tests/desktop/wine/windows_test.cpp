// What belongs to the Windows program alone: its frames against the Linux
// program's, the zip unpacked where a folder name has a space and letters
// beyond ASCII, the DLLs it imports, and what it says of the Linux-only run.
#include "tests/desktop/support/shell.h"
#include "tests/desktop/support/x_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// The window's picture once it has changed from `before` and then stays the
// same over three grabs: the frame no longer changes from one frame to the next.
// Frames may come slowly on a busy machine.
ScreenRgb steady_picture(Program &p, const ScreenRgb &before)
{
    ScreenRgb last = p.grab();
    for (int i = 0; i < 100 && last.rgb == before.rgb; ++i) {
        p.settle(std::chrono::milliseconds(100));
        last = p.grab();
    }
    int same = 0;
    for (int i = 0; i < 100 && same < 2; ++i) {
        p.settle(std::chrono::milliseconds(200));
        ScreenRgb now = p.grab();
        same = now.rgb == last.rgb ? same + 1 : 0;
        last = std::move(now);
    }
    return last;
}

struct Step {
    const char *what;
    std::vector<XKeySym> keys;
};

// Ripples lowered to nothing, so that no frame depends on how many came before;
// then each change on top of the last, each one changing the picture.
const std::vector<Step> kScript = {
    {"ripples lowered to 0", std::vector<XKeySym>(5, XK_bracketleft)},
    {"twirled", std::vector<XKeySym>(6, XK_period)},
    {"tilted", std::vector<XKeySym>(7, XK_Up)},
    {"wireframe", {XK_w}},
    {"help off", {XK_h}},
};

// At the screen's corner, where each program's window lies whole on the screen
// whatever place it would choose.
const std::vector<std::string> kAtTheCorner = {"-geometry", "+0+0"};

std::vector<ScreenRgb> scripted_frames(const std::string &exe)
{
    Program p({}, exe, "", kAtTheCorner);
    std::vector<ScreenRgb> frames;
    if (!p.wait_window())
        return frames;
    p.move(700, 50); // the keyboard follows the pointer
    ScreenRgb before = p.grab();
    for (const Step &s : kScript) {
        for (XKeySym k : s.keys)
            p.key(k);
        before = steady_picture(p, before);
        frames.push_back(before);
    }
    return frames;
}

// The pixels of two pictures that differ, and the box round them.
struct Difference {
    int pixels = 0;
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};

std::ostream &operator<<(std::ostream &os, const Difference &d)
{
    return os << d.pixels << " pixels in " << d.x0 << "," << d.y0 << " to " << d.x1 << "," << d.y1;
}

Difference difference(const ScreenRgb &a, const ScreenRgb &b, bool (*counted)(int x, int y))
{
    Difference d;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (counted(x, y) && std::memcmp(a.at(x, y), b.at(x, y), 3) != 0) {
                ++d.pixels;
                d.x0 = std::min(d.x0, x);
                d.y0 = std::min(d.y0, y);
                d.x1 = std::max(d.x1, x);
                d.y1 = std::max(d.y1, y);
            }
    return d;
}

std::string after_report(const std::string &out)
{
    const std::string separator = "----------------------------------\n";
    const size_t second = out.find(separator, out.find(separator) + 1);
    return second == std::string::npos ? out : out.substr(second + separator.size());
}

} // namespace

TEST(LinuxFrames, ScriptedFramesAreTheLinuxProgramsPixelForPixel)
{
    const std::vector<ScreenRgb> linux_frames = scripted_frames(ONDALIX_LINUX_PROGRAM);
    const std::vector<ScreenRgb> windows_frames = scripted_frames(ONDALIX_PROGRAM);
    ASSERT_EQ(linux_frames.size(), kScript.size());
    ASSERT_EQ(windows_frames.size(), kScript.size());
    for (size_t i = 0; i < kScript.size(); ++i) {
        SCOPED_TRACE(kScript[i].what);
        ASSERT_EQ(windows_frames[i].width, 800);
        ASSERT_EQ(windows_frames[i].height, 600);
        ASSERT_EQ(linux_frames[i].width, 800);
        const Difference d = difference(windows_frames[i], linux_frames[i], [](int, int) { return true; });
        EXPECT_EQ(d.pixels, 0) << d;
    }
}

TEST(LinuxFrames, DefaultFrameMatchesTheLinuxProgramsBesideTheMovingRipples)
{
    ScreenRgb frames[2];
    const std::string programs[2] = {ONDALIX_LINUX_PROGRAM, ONDALIX_PROGRAM};
    for (int i = 0; i < 2; ++i) {
        Program p({}, programs[i], "", kAtTheCorner);
        ASSERT_TRUE(p.wait_window()) << p.output();
        frames[i] = p.grab();
        ASSERT_EQ(frames[i].width, 800);
        ASSERT_EQ(frames[i].height, 600);
    }
    // The help and the background stand still; only the heights under the
    // ripples, in the preview and the mesh below it (whose far edge they lift),
    // move from frame to frame.
    const Difference still = difference(
        frames[0], frames[1], [](int x, int y) { return !((x >= 272 && x < 528 && y >= 52 && y < 308) || y >= 280); });
    EXPECT_EQ(still.pixels, 0) << still;
    double colour = 0;
    for (size_t i = 0; i < frames[0].rgb.size(); ++i)
        colour += std::abs(frames[0].rgb[i] - frames[1].rgb[i]);
    EXPECT_LT(colour / static_cast<double>(frames[0].rgb.size()), 8.0) << "mean difference of a channel";
}

TEST(Zip, UnpackedIntoAFolderWithASpaceAndNonAsciiLettersItRunsWithItsLogo)
{
    TempDir tmp;
    const fs::path dir = fs::path(tmp.path()) / "Ondalix Démo ünd Ωmega";
    fs::create_directories(dir);
    std::string out;
    ASSERT_EQ(run_shell("cd '" + dir.string() + "' && '" ONDALIX_CMAKE "' -E tar xf '" ONDALIX_WINDOWS_ZIP "'", out), 0)
        << out;
    std::set<std::string> names;
    for (const fs::directory_entry &e : fs::recursive_directory_iterator(dir))
        names.insert(fs::relative(e.path(), dir).string());
    EXPECT_EQ(names,
              (std::set<std::string>{"LICENSE", "README.txt", "ondalix.exe", "resources", "resources/logo.png"}));

    // Started from elsewhere: the logo is found beside the program, so nothing
    // follows the report.
    Program p({}, (dir / "ondalix.exe").string(), tmp.path());
    ASSERT_TRUE(p.wait_window()) << p.output();
    EXPECT_TRUE(p.running());
    EXPECT_EQ(after_report(p.stop()), "");
}

TEST(Zip, ReadmeSaysHowToStartItAndWhatTheReportMeans)
{
    TempDir tmp;
    std::string out;
    ASSERT_EQ(run_shell("cd '" + tmp.path() +
                            "' && '" ONDALIX_CMAKE "' -E tar xf '" ONDALIX_WINDOWS_ZIP "' README.txt && cat README.txt",
                        out),
              0);
    for (const char *words :
         {"ondalix.exe\r\n", "resources\\logo.png", "GL_APPLE_float_pixels",
          "Required functionality not available on this renderer.", "--help", "--vertices NAME",
          "\r\n    V                the next way to make the vertices", "\r\n    T                the status line"})
        EXPECT_NE(out.find(words), std::string::npos) << words;
}

// The DLLs docs/building.md says the program imports, as `NAME` between
// "imports only Windows' own DLLs (" and the list's end.
std::set<std::string> documented_imports()
{
    std::ifstream in(ONDALIX_SOURCE_DIR "/docs/building.md");
    std::ostringstream text;
    text << in.rdbuf();
    std::string doc = text.str();
    std::replace(doc.begin(), doc.end(), '\n', ' ');
    const std::string lead = "imports only Windows' own DLLs (";
    const size_t from = doc.find(lead);
    std::set<std::string> names;
    if (from == std::string::npos)
        return names;
    const std::string list = doc.substr(from + lead.size(), doc.find(')', from) - from - lead.size());
    for (size_t at = list.find('`'); at != std::string::npos && list.find('`', at + 1) != std::string::npos;
         at = list.find('`', list.find('`', at + 1) + 1))
        names.insert(list.substr(at + 1, list.find('`', at + 1) - at - 1));
    return names;
}

TEST(Executable, ImportsOnlyWindowsOwnLibrariesAsTheBuildingNotesListThem)
{
    std::string out;
    ASSERT_EQ(run_shell("x86_64-w64-mingw32-objdump -p '" ONDALIX_PROGRAM "'", out), 0) << out;
    EXPECT_NE(out.find("PE32+"), std::string::npos) << "a 64-bit program";
    const std::set<std::string> windows = {"ADVAPI32", "GDI32",    "GLU32",  "KERNEL32",
                                           "msvcrt",   "OPENGL32", "USER32", "WINMM"};
    std::istringstream lines(out);
    std::set<std::string> imported;
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find("DLL Name: ");
        if (at == std::string::npos)
            continue;
        std::string name = line.substr(at + 10);
        if (name.ends_with(".dll"))
            name.resize(name.size() - 4);
        EXPECT_TRUE(windows.contains(name)) << line;
        imported.insert(name);
    }
    EXPECT_FALSE(imported.empty());
    EXPECT_EQ(documented_imports(), imported) << "docs/building.md lists the imports otherwise";
}

TEST(LinuxOnly, RunSecondsAreNamedAsLinuxOnlyAndTheWindowStays)
{
    Program p({{"ONDALIX_RUN_SECONDS", std::string("2")}});
    ASSERT_TRUE(p.wait_window()) << p.output();
    p.settle(std::chrono::milliseconds(2500));
    EXPECT_TRUE(p.running());
    const std::string out = p.stop();
    EXPECT_EQ(out.substr(0, out.find('\n') + 1),
              "ONDALIX_RUN_SECONDS and the picture taken without a display are for make run on Linux only: here the "
              "window stays until it is closed\n");
}

// Under wine DISPLAY names the X display, which freeglut on Windows would take
// for a display device to measure the screen on: no warning of a bad -display
// that no one gave, on either stream.
TEST(LinuxOnly, DisplayOfXIsNoDisplayDevice)
{
    Program p({}, ONDALIX_PROGRAM, "", {}, true);
    ASSERT_TRUE(p.wait_window()) << p.output();
    const std::string out = p.stop(), err = p.errors();
    for (const std::string &printed : {out, err}) {
        EXPECT_EQ(printed.find("CreateDC"), std::string::npos) << printed;
        EXPECT_EQ(printed.find("-display"), std::string::npos) << printed;
    }
}

// The Windows program draws with OpenGL alone: --api vulkan is missing there as
// a missing driver is on Linux, one line and status 1; --api opengl is its window.
TEST(LinuxOnly, VulkanIsOneLineAndStatusOne)
{
    Program vulkan({}, ONDALIX_PROGRAM, "", {"--api", "vulkan"});
    EXPECT_EQ(vulkan.wait_exit(std::chrono::seconds(60)), 1);
    EXPECT_EQ(vulkan.output(), "Vulkan: this build of Ondalix draws with OpenGL alone (--api opengl)\n");
    Program opengl({}, ONDALIX_PROGRAM, "", {"--api", "opengl"});
    EXPECT_TRUE(opengl.wait_window()) << opengl.output();
}
