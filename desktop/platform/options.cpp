// The command line and the usage text.
#include "desktop/platform/options.h"

#include "core/keys.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>

namespace
{

// freeglut's glutInit takes these from the command line itself, on either
// window system; the usage text lists those that do something there.
struct GlutOption {
    std::string_view name;
    const char *value; // the argument it takes, as the usage text names it
    const char *x11;   // what it does under X; null where it is not listed
    const char *windows;
};
// Every row is accepted on either window system; a null x11 or windows text only keeps the row out
// of that system's usage text. A row with a value makes parse_options step over the argument after
// it.
constexpr std::array<GlutOption, 7> kGlutOptions = {{
    {"-display", "DISPLAY", "the X display to open", nullptr},
    {"-geometry", "WxH+X+Y", "the window's size and place", "the window's size and place"},
    {"-iconic", nullptr, "start as an icon", "start minimised"},
    {"-direct", nullptr, "ask for direct rendering", nullptr},
    {"-indirect", nullptr, "ask for indirect rendering", nullptr},
    {"-sync", nullptr, "synchronous X calls", nullptr},
    {"-gldebug", nullptr, "report GL errors", "report GL errors"},
}};

// "  NAME               words\n": the usage text's two columns.
std::string usage_line(const std::string &name, const std::string &words)
{
    std::string line = "  " + name;
    // The words start at column 21, counted from 0, and a name too long for that still gets one
    // space: a line of 8 characters is padded to 21, one of 25 grows to 26.
    line.resize(std::max<size_t>(line.size() + 1, 21), ' ');
    return line + words + "\n";
}

// `words` filled into lines of at most 78 columns, the first after `lead`,
// the others under it.
std::string wrapped(const std::string &lead, const std::string &words)
{
    // Continuation lines begin with as many spaces as lead has characters; a line no longer than
    // this holds no word yet, which both size tests below rely on.
    const std::string indent(lead.size(), ' ');
    std::string text, line = lead;
    size_t from = 0;
    while (from < words.size()) {
        size_t to = words.find(' ', from);
        if (to == std::string::npos)
            to = words.size();
        const std::string word = words.substr(from, to - from);
        // The 1 is the space before the word: a line of 70 takes a word of 7 to reach 78, and a
        // word of 8 goes to the next line. A word too long for any line stays whole on its own, as
        // a line without words is not broken off.
        if (line.size() > indent.size() && line.size() + 1 + word.size() > 78) {
            text += line + "\n";
            line = indent;
        }
        line += (line.size() > indent.size() ? " " : "") + word;
        // Steps over the space; after the last word this is past the end, which stops the loop.
        from = to + 1;
    }
    return text + line + "\n";
}

// "readback (the default), cpu, ..., feedback (OpenGL 3.0), compute (OpenGL 4.3)"
std::string vertex_path_usage()
{
    std::string list;
    // The versions come from the OpenGL renderer's table whichever API is asked for, and that
    // API's row has a renderer in every build.
    const PathNeedsTable &opengl = *desktop_api(DesktopApi::opengl).renderer->path_needs;
    for (const VertexWay &way : kVertexWays) {
        list += list.empty() ? "" : ", ";
        list += way.name;
        const int version = opengl[static_cast<std::size_t>(way.path)].gl_version;
        // Tested first, so readback is marked as the default whatever version its row holds; for
        // the others a version of 0 adds no note.
        if (way.path == VertexPath::readback)
            list += " (the default)";
        else if (version)
            list += " (OpenGL " + std::to_string(version / 10) + "." + std::to_string(version % 10) + ")";
    }
    return list;
}

// "opengl, vulkan"
std::string api_names()
{
    std::string list;
    for (const DesktopApiRow &a : kDesktopApis)
        list += (list.empty() ? "" : ", ") + std::string(a.name);
    return list;
}

// "opengl (the default) or vulkan (on Linux)"
std::string api_usage()
{
    std::string list;
    for (const DesktopApiRow &a : kDesktopApis) {
        list += list.empty() ? "" : " or ";
        list += a.name;
        list += a.usage_note;
    }
    return list;
}

// parse_options returns this at once, so the first bad argument ends the reading, and the values
// read before it are dropped with the old Options.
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
    // --help or --version, the first given; the rest of the line must still be
    // one the program takes, as it must without them.
    std::optional<OptionAction> asked;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help" || arg == "--version") {
            if (!asked)
                asked = arg == "--help" ? OptionAction::help : OptionAction::version;
            continue;
        }

        // The "=" is part of the prefix, so a longer word such as "--grids" is not mistaken for
        // this option.
        if (arg == "--grid" || arg.starts_with("--grid=")) {
            const char *value = nullptr;
            if (arg == "--grid") {
                if (i + 1 == args.size())
                    return usage_error("--grid needs a number " + grid_range_text());
                // The next argument is the value whatever it looks like: in "--grid --help" the
                // second word goes to parse_grid and is not read as an option.
                value = args[++i];
            } else {
                // Taken from args[i], not from the view, because value is a plain C string;
                // "--grid=64" leaves "64" and "--grid=" an empty string.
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
            // Only the name is checked here; whether the renderer can run the path is found out in
            // start_vertex_path, once the window and the renderer's objects exist.
            o.vertices = parse_vertex_path(value);
            if (!o.vertices)
                return usage_error("--vertices takes one of " + vertex_path_names() + ", not '" + std::string(value) +
                                   "'");
            continue;
        }

        if (arg == "--api" || arg.starts_with("--api=")) {
            std::string_view value;
            if (arg == "--api") {
                if (i + 1 == args.size())
                    return usage_error("--api needs one of " + api_names());
                value = args[++i];
            } else {
                value = arg.substr(std::strlen("--api="));
            }
            const DesktopApiRow *found = nullptr;
            for (const DesktopApiRow &a : kDesktopApis)
                if (a.name == value)
                    found = &a;
            if (!found)
                return usage_error("--api takes one of " + api_names() + ", not '" + std::string(value) + "'");
            o.api = found->api;
            continue;
        }

        bool glut = false;
        for (const GlutOption &g : kGlutOptions) {
            if (arg != g.name)
                continue;
            glut = true;
            if (g.value) {
                if (i + 1 == args.size())
                    return usage_error("option " + std::string(arg) + " needs a value");
                // Skips the value, so that "-geometry 800x600" does not end as an unexpected
                // argument; both words stay in argv, which is not changed here.
                ++i;
            }
        }
        if (glut)
            continue;

        // A lone "-" is caught here too, while an empty argument falls through to the line below.
        if (arg.starts_with("-"))
            return usage_error("unknown option '" + std::string(arg) + "'");
        return usage_error("unexpected argument '" + std::string(arg) + "'");
    }
    // Reached only when the whole line was accepted, so "--help --bogus" is a usage error. The
    // path and the API go back to their defaults; main returns before it would use them.
    if (asked)
        return Options{*asked, o.grid, {}, {}, {}};
    return o;
}

// The two literals are joined at compile time, so ONDALIX_VERSION has to be a quoted string.
std::string version_text() { return "ondalix " ONDALIX_VERSION; }

// With system as a parameter, either system's text can be had from any build.
std::string usage_text(WindowSystem system)
{
    const bool x11 = system == WindowSystem::x11;
    std::string text = "Usage: ondalix [OPTION]...\n"
                       "A rippling height field computed on the graphics card, read into a buffer\n"
                       "object and drawn straight from it as the vertex array of a grid.\n"
                       "\n"
                       "Options:\n";
    text += usage_line("--grid N", "a field of N by N points, " + std::to_string(kMinGrid) + " to " +
                                       std::to_string(kMaxGrid) + " (default " + std::to_string(kDefaultGrid) + ")");
    // The lead is 21 characters long, the width usage_line pads to, so the wrapped lines stay in
    // the same column as the rest.
    text += wrapped("  --vertices NAME    ",
                    "make the vertices another way, with its times at the bottom left: " + vertex_path_usage());
    text += wrapped("  --api NAME         ", "the graphics API to draw with: " + api_usage());
    text += usage_line("--help", "show this text and exit");
    text += usage_line("--version", "show the version and exit");
    text += x11 ? "\nX options, taken by the window system:\n" : "\nOptions taken by the window system:\n";
    for (const GlutOption &g : kGlutOptions)
        if (const char *words = x11 ? g.x11 : g.windows)
            text += usage_line(std::string(g.name) + (g.value ? std::string(" ") + g.value : ""), words);
    text += "\nKeys:\n";
    for (const KeyRow &row : kKeyRows)
        text += usage_line(key_names(row), row.does);
    return text +
           "Close the window to quit.\n"
           "\n"
           "Mouse:\n"
           "  press within 20 pixels of a ripple centre on the flat preview and drag it.\n"
           "\n"
           "Files:\n" +
           std::string(x11 ? "  logo.png is looked for in resources/ beside the executable, then in\n"
                             "  ../share/ondalix/ above it.\n"
                           : "  logo.png is looked for in resources\\ beside ondalix.exe.\n") +
           "\n"
           "Exit status: 0 when the window is closed, 1 when the renderer lacks what the\n"
           "demo needs, 2 for a usage error.\n";
}
