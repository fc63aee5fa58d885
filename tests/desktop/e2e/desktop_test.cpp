// What docks and task bars read from the window to match it with the installed
// launcher: its class, the one the launcher names, and the process behind it.
#include "tests/desktop/support/each_api.h"
#include "tests/desktop/support/x_session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{

// The value of `key` in the desktop entry, or "" when it has none.
std::string entry_value(const std::string &key)
{
    std::ifstream in(ONDALIX_SOURCE_DIR "/cmake/ondalix.desktop");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    return {};
}

} // namespace

// The names a dock or task bar matches the launcher and its icon by.
class DesktopWindow : public OnEachApi
{
};
ONDALIX_ON_EACH_API(DesktopWindow);

TEST_P(DesktopWindow, CarriesTheLaunchersClassAndItsProcess)
{
    Program p(env(), ONDALIX_PROGRAM, "", args());
    ASSERT_TRUE(p.wait_window()) << p.output();
    Display *dpy = p.display();

    XClassHint hint{};
    ASSERT_NE(XGetClassHint(dpy, p.window(), &hint), 0) << "no WM_CLASS";
    const std::string name = hint.res_name, klass = hint.res_class;
    XFree(hint.res_name);
    XFree(hint.res_class);
    EXPECT_EQ(name, "ondalix");
    EXPECT_EQ(klass, "Ondalix");
    EXPECT_EQ(entry_value("StartupWMClass"), klass);

    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char *data = nullptr;
    ASSERT_EQ(XGetWindowProperty(dpy, p.window(), XInternAtom(dpy, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                                 &type, &format, &n, &after, &data),
              Success);
    ASSERT_EQ(n, 1u) << "no _NET_WM_PID";
    EXPECT_EQ(format, 32);
    EXPECT_EQ(static_cast<long>(*reinterpret_cast<unsigned long *>(data)), p.pid());
    XFree(data);
    XTextProperty machine{};
    EXPECT_NE(XGetWMClientMachine(dpy, p.window(), &machine), 0) << "_NET_WM_PID needs WM_CLIENT_MACHINE beside it";
    if (machine.value)
        XFree(machine.value);
    p.stop();
}

// Menus list a launcher under each main category it names: one, so it shows once.
TEST(Desktop, LauncherNamesOneMainCategory)
{
    const std::vector<std::string> main_categories = {"AudioVideo", "Audio",    "Video",   "Development", "Education",
                                                      "Game",       "Graphics", "Network", "Office",      "Science",
                                                      "Settings",   "System",   "Utility"};
    std::stringstream categories(entry_value("Categories"));
    std::string c;
    std::vector<std::string> named;
    while (std::getline(categories, c, ';'))
        for (const std::string &m : main_categories)
            if (c == m)
                named.push_back(c);
    EXPECT_EQ(named, std::vector<std::string>{"Graphics"});
}
