// The command line and the usage text.
#include "desktop/platform/options.h"

#include <array>
#include <cstring>
#include <string_view>

namespace
{

// freeglut's glutInit takes these from the command line itself.
struct GlutOption {
    std::string_view name;
    bool takes_value;
};
constexpr std::array<GlutOption, 7> kGlutOptions = {{
    {"-display", true},
    {"-geometry", true},
    {"-direct", false},
    {"-indirect", false},
    {"-iconic", false},
    {"-gldebug", false},
    {"-sync", false},
}};

Options usage_error(std::string line)
{
    Options o;
    o.action = OptionAction::usage_error;
    o.error = "ondalix: " + std::move(line) + "; see 'ondalix --help'";
    return o;
}

std::string grid_error(std::string_view value)
{
    return "--grid takes a whole number " + grid_range_text() + ", not '" + std::string(value) + "'";
}

} // namespace

Options parse_options(std::span<const char *const> args)
{
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help")
            return Options{OptionAction::help, o.grid, {}, {}};
        if (arg == "--version")
            return Options{OptionAction::version, o.grid, {}, {}};

        if (arg == "--grid" || arg.starts_with("--grid=")) {
            const char *value = nullptr;
            if (arg == "--grid") {
                if (i + 1 == args.size())
                    return usage_error("--grid needs a number " + grid_range_text());
                value = args[++i];
            } else {
                value = args[i] + std::strlen("--grid=");
            }
            o.grid = parse_grid(value);
            if (o.grid < 0)
                return usage_error(grid_error(value));
            continue;
        }

        if (arg == "--vertices" || arg.starts_with("--vertices=")) {
            std::string_view value;
            if (arg == "--vertices") {
                if (i + 1 == args.size())
                    return usage_error("--vertices needs one of " + vertex_path_names());
                value = args[++i];
            } else {
                value = arg.substr(std::strlen("--vertices="));
            }
            o.vertices = parse_vertex_path(value);
            if (!o.vertices)
                return usage_error("--vertices takes one of " + vertex_path_names() + ", not '" + std::string(value) +
                                   "'");
            continue;
        }

        bool glut = false;
        for (const GlutOption &g : kGlutOptions) {
            if (arg != g.name)
                continue;
            glut = true;
            if (g.takes_value) {
                if (i + 1 == args.size())
                    return usage_error("option " + std::string(arg) + " needs a value");
                ++i;
            }
        }
        if (glut)
            continue;

        if (arg.starts_with("-"))
            return usage_error("unknown option '" + std::string(arg) + "'");
        return usage_error("unexpected argument '" + std::string(arg) + "'");
    }
    return o;
}

std::string version_text() { return "ondalix " ONDALIX_VERSION; }

std::string usage_text()
{
    return "Usage: ondalix [OPTION]...\n"
           "A rippling height field computed on the graphics card, read into a buffer\n"
           "object and drawn straight from it as the vertex array of a grid.\n"
           "\n"
           "Options:\n"
           "  --grid N           a field of N by N points, " +
           std::to_string(kMinGrid) + " to " + std::to_string(kMaxGrid) + " (default " + std::to_string(kDefaultGrid) +
           ")\n"
           "  --vertices NAME    make the vertices another way, with its times at the\n"
           "                     bottom left: readback (the default), cpu, cpu-threads,\n"
           "                     vertex-fetch, feedback (OpenGL 3.0), compute (OpenGL 4.3)\n"
           "  --help             show this text and exit\n"
           "  --version          show the version and exit\n"
           "\n"
           "X options, taken by the window system:\n"
           "  -display DISPLAY   the X display to open\n"
           "  -geometry WxH+X+Y  the window's size and place\n"
           "  -iconic            start as an icon\n"
           "  -direct, -indirect ask for direct or indirect rendering\n"
           "  -sync, -gldebug    synchronous X calls; report GL errors\n"
           "\n"
           "Keys:\n"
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
           "  T                  the times' line on and off\n"
           "Close the window to quit.\n"
           "\n"
           "Mouse:\n"
           "  press within 20 pixels of a ripple centre on the flat preview and drag it.\n"
           "\n"
           "Files:\n"
           "  logo.png is looked for in resources/ beside the executable, then in\n"
           "  ../share/ondalix/ above it.\n"
           "\n"
           "Exit status: 0 when the window is closed, 1 when the renderer lacks what the\n"
           "demo needs, 2 for a usage error.\n";
}
