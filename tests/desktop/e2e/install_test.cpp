// The installed program: `cmake --install` into a scratch prefix, then run from
// a directory that has nothing to do with it.
#include "tests/desktop/support/shell.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace
{

// Pixels of the preview square (x 272..527, y 52..307 from the top of an 800 by
// 600 window) whose blue, the height, stands above anything the ripples reach.
// The mesh, which would cover the preview's bottom rows, is switched off.
int raised_preview_pixels(const ScreenRgb &window)
{
    int raised = 0;
    for (int y = 52; y < 308; ++y)
        for (int x = 272; x < 528; ++x)
            raised += window.at(x, y)[2] > 64;
    return raised;
}

struct RunResult {
    std::string output;
    int raised = 0;
};

RunResult run_from_root(const std::string &exe)
{
    Program p({}, exe, "/");
    RunResult r;
    if (!p.wait_window())
        return r;
    p.key(XK_m);
    p.settle();
    r.raised = raised_preview_pixels(p.grab());
    r.output = p.stop();
    return r;
}

// The value of `key` in the desktop entry at `path`, or "" when it has none.
std::string entry_value(const std::string &path, const std::string &key)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    return {};
}

// The process behind a top-level window titled "Ondalix" on the test's display,
// once one is mapped, or 0.
int ondalix_window_pid(std::chrono::milliseconds timeout)
{
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return 0;
    int pid = 0;
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (pid == 0 && std::chrono::steady_clock::now() < end) {
        Window root, parent, *children = nullptr;
        unsigned n = 0;
        if (XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &n)) {
            for (unsigned i = 0; i < n && pid == 0; ++i) {
                char *name = nullptr;
                const bool named = XFetchName(dpy, children[i], &name) && name && std::string(name) == "Ondalix";
                if (name)
                    XFree(name);
                Atom type = 0;
                int format = 0;
                unsigned long count = 0, after = 0;
                unsigned char *data = nullptr;
                if (named &&
                    XGetWindowProperty(dpy, children[i], XInternAtom(dpy, "_NET_WM_PID", False), 0, 1, False,
                                       XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
                    count == 1)
                    pid = static_cast<int>(*reinterpret_cast<unsigned long *>(data));
                if (data)
                    XFree(data);
            }
            if (children)
                XFree(children);
        }
        if (pid == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XCloseDisplay(dpy);
    return pid;
}

} // namespace

TEST(Install, InstalledProgramFindsItsLogoFromAnyDirectory)
{
    TempDir prefix;
    std::string out;
    ASSERT_EQ(
        run_shell(std::string(ONDALIX_CMAKE " --install '" ONDALIX_BUILD_DIR "' --prefix '") + prefix.path() + "'",
                  out),
        0)
        << out;

    const std::string &p = prefix.path();
    for (const char *file :
         {"/bin/ondalix", "/share/ondalix/logo.png", "/share/applications/ondalix.desktop",
          "/share/icons/hicolor/48x48/apps/ondalix.png", "/share/icons/hicolor/256x256/apps/ondalix.png"})
        EXPECT_TRUE(file_exists(p + file)) << file;
    // Only the program goes to bin/: the picture and icon tools stay in the build.
    ASSERT_EQ(run_shell("ls '" + p + "/bin'", out), 0);
    EXPECT_EQ(out, "ondalix\n");
    ASSERT_EQ(run_shell("desktop-file-validate '" + p + "/share/applications/ondalix.desktop'", out), 0) << out;
    const ScreenRgb icon = read_png(p + "/share/icons/hicolor/48x48/apps/ondalix.png");
    EXPECT_EQ(icon.width, 48);
    EXPECT_EQ(icon.height, 48);

    const RunResult installed = run_from_root(p + "/bin/ondalix");
    EXPECT_EQ(installed.output.find("Cannot load logo"), std::string::npos) << installed.output;
    EXPECT_GT(installed.raised, 1000) << "the logo raises the field in the preview";

    // The same executable with no share/ondalix beside it shows what a missing logo looks like.
    ASSERT_EQ(run_shell("mkdir -p '" + p + "/alone/bin' && cp '" + p + "/bin/ondalix' '" + p + "/alone/bin/'", out), 0);
    const RunResult alone = run_from_root(p + "/alone/bin/ondalix");
    EXPECT_NE(alone.output.find("Cannot load logo logo.png"), std::string::npos) << alone.output;
    EXPECT_NE(alone.output.find("No resource folder found: looked for " + p + "/alone/bin/resources and " + p +
                                "/alone/bin/../share/ondalix\n"),
              std::string::npos)
        << alone.output;
    EXPECT_LT(alone.raised, 50);

    // An installed tree deeper than any fixed path buffer still has its logo.
    std::string deep = p + "/deep";
    while (deep.size() < 1100)
        deep += "/" + std::string(100, 'd');
    ASSERT_EQ(run_shell("mkdir -p '" + deep + "/bin' '" + deep + "/share/ondalix' && cp '" + p + "/bin/ondalix' '" +
                            deep + "/bin/' && cp '" + p + "/share/ondalix/logo.png' '" + deep + "/share/ondalix/'",
                        out),
              0)
        << out;
    const RunResult far = run_from_root(deep + "/bin/ondalix");
    EXPECT_EQ(far.output.find("Cannot load logo"), std::string::npos) << far.output;
    EXPECT_EQ(far.output.find("No resource folder"), std::string::npos) << far.output;
    EXPECT_GT(far.raised, 1000);
}

// make install with a build folder and a prefix that hold spaces: each is one
// path, and nothing lands at the part before the space.
TEST(MakeInstall, PathsWithSpacesAreTakenWhole)
{
    TempDir dir;
    const std::string build = dir.path() + "/my build", prefix = dir.path() + "/my prefix";
    std::string out;
    ASSERT_EQ(run_shell("make -C '" ONDALIX_SOURCE_DIR "' install JOBS=4 CMAKE_FLAGS=-DONDALIX_TESTS=OFF BUILD='" +
                            build + "' PREFIX='" + prefix + "'",
                        out),
              0)
        << out;
    EXPECT_TRUE(file_exists(prefix + "/bin/ondalix")) << out;
    EXPECT_TRUE(file_exists(prefix + "/share/ondalix/logo.png")) << out;
    EXPECT_TRUE(file_exists(build + "/CMakeCache.txt")) << out;
    EXPECT_FALSE(file_exists(dir.path() + "/my")) << out;
}

// Someone who cannot write to the prefix is told what to do, and nothing is
// tried: no "Permission denied" from CMake.
TEST(MakeInstall, UnwritablePrefixSaysWhatToDo)
{
    TempDir dir;
    std::string out;
    ASSERT_EQ(run_shell("chmod 755 '" + dir.path() + "' && mkdir '" + dir.path() + "/locked' && chmod 555 '" +
                            dir.path() + "/locked'",
                        out),
              0)
        << out;
    const std::string prefix = dir.path() + "/locked/usr local";
    // As root, the check is made as an ordinary user would meet it. That user may
    // not enter the folder the clone sits in, so the script is run from a copy
    // that anyone can read, and from a working directory anyone can enter.
    ASSERT_EQ(run_shell("cp '" ONDALIX_SOURCE_DIR "/tools/install.sh' '" + dir.path() + "/install.sh' && chmod 644 '" +
                            dir.path() + "/install.sh'",
                        out),
              0)
        << out;
    const std::string as_user = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    const int status = run_shell(
        "cd / && " + as_user + "sh '" + dir.path() + "/install.sh' '" ONDALIX_BUILD_DIR "' '" + prefix + "'", out);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("Cannot install into " + prefix + ": " + dir.path() + "/locked is not writable by "),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Run \"sudo make install\", or install where you can write: make install "
                       "PREFIX=\"$HOME/.local\"\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("Permission denied"), std::string::npos) << out;
}

// The desktop entry starts the installed program by its path, so that a launcher
// finds it under a prefix that is not on PATH; a path with characters that the
// entry's Exec key reserves is quoted and escaped as launchers read it.
TEST(Install, DesktopEntryStartsTheInstalledProgramUnderAnyPrefix)
{
    TempDir dir;
    const struct {
        std::string prefix, exec;
    } cases[] = {
        {dir.path() + "/plain", dir.path() + "/plain/bin/ondalix"},
        {dir.path() + "/with space", "\"" + dir.path() + "/with space/bin/ondalix\""},
        {dir.path() + "/préfix $HOME \"q\" `x`",
         "\"" + dir.path() + "/préfix \\\\$HOME \\\\\"q\\\\\" \\\\`x\\\\`/bin/ondalix\""},
    };
    std::string out;
    for (const auto &c : cases) {
        ASSERT_EQ(
            run_shell(std::string(ONDALIX_CMAKE " --install '" ONDALIX_BUILD_DIR "' --prefix '") + c.prefix + "'", out),
            0)
            << out;
        const std::string entry = c.prefix + "/share/applications/ondalix.desktop";
        EXPECT_EQ(entry_value(entry, "Exec"), c.exec);
        EXPECT_EQ(run_shell("desktop-file-validate '" + entry + "'", out), 0) << out;
    }

    // A launcher, here GLib's, starts the program the last entry names from a
    // PATH without it, and no other.
    const std::string entry = cases[2].prefix + "/share/applications/ondalix.desktop";
    ASSERT_EQ(run_shell("cd / && PATH=/usr/bin:/bin gio launch '" + entry + "' >/dev/null 2>&1 </dev/null", out), 0)
        << out;
    const int pid = ondalix_window_pid(std::chrono::seconds(20));
    ASSERT_GT(pid, 0) << "no window of the launched program";
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    kill(pid, SIGTERM);
    EXPECT_EQ(exe.string(), cases[2].prefix + "/bin/ondalix");
}

// make uninstall takes away what make install put in place, and nothing that
// was there before; then there is nothing left for it to do.
TEST(MakeUninstall, RemovesWhatMakeInstallPutInPlaceAndNothingElse)
{
    TempDir dir;
    const std::string build = dir.path() + "/a build", prefix = dir.path() + "/a préfix";
    std::string out;
    ASSERT_EQ(run_shell("mkdir -p '" + prefix + "/bin' '" + prefix + "/share/applications' && touch '" + prefix +
                            "/bin/other' '" + prefix + "/share/applications/other.desktop'",
                        out),
              0)
        << out;
    ASSERT_EQ(run_shell("make -C '" ONDALIX_SOURCE_DIR "' install JOBS=4 CMAKE_FLAGS=-DONDALIX_TESTS=OFF BUILD='" +
                            build + "' PREFIX='" + prefix + "'",
                        out),
              0)
        << out;
    ASSERT_TRUE(file_exists(prefix + "/share/ondalix/logo.png")) << out;

    ASSERT_EQ(run_shell("make --no-print-directory -C '" ONDALIX_SOURCE_DIR "' uninstall BUILD='" + build + "'", out),
              0)
        << out;
    EXPECT_EQ(out, "Removed the installed files that " + build + "/install_manifest.txt listed.\n");
    // What is left: the files that were there before and the folders they share.
    ASSERT_EQ(run_shell("cd '" + prefix + "' && find . -type f | sort && find . -name '*ondalix*'", out), 0);
    EXPECT_EQ(out, "./bin/other\n./share/applications/other.desktop\n");

    EXPECT_EQ(run_shell("make --no-print-directory -C '" ONDALIX_SOURCE_DIR "' uninstall BUILD='" + build + "'", out),
              2)
        << out;
    EXPECT_NE(
        out.find("Nothing to uninstall: " + build + "/install_manifest.txt is missing (make install writes it).\n"),
        std::string::npos)
        << out;
}
