// The command line: Ondalix's own options, the window system's passed through
// to freeglut, and the usage text.
#pragma once

#include "core/grid.h"
#include "core/state.h"
#include "core/vertices.h"
#include "desktop/platform/apis.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

enum class OptionAction { run, help, version, usage_error };

// The field is grid by grid points; 128 unless --grid says otherwise.
constexpr int kDefaultGrid = kFieldSize;

struct Options {
    OptionAction action = OptionAction::run;
    int grid = kDefaultGrid;
    std::string error;                   // the one line for stderr when action is usage_error
    std::optional<VertexPath> vertices;  // --vertices NAME
    DesktopApi api = DesktopApi::opengl; // --api NAME
};

// Reads argv[1..] before the window system sees it: --help and --version win at
// once; GLUT's X options (and the argument of those that take one) are left for
// glutInit; anything else starting with '-', or a word no option asked for, is a
// usage error.
Options parse_options(std::span<const char *const> args);

// The window system freeglut runs on, whose options the usage text lists.
enum class WindowSystem { x11, windows };
#ifdef _WIN32
constexpr WindowSystem kWindowSystem = WindowSystem::windows;
#else
constexpr WindowSystem kWindowSystem = WindowSystem::x11;
#endif

// The text --help prints, from the tables of the keys and of the ways to make
// the vertices.
std::string usage_text(WindowSystem system = kWindowSystem);

// "ondalix 1.0.0"
std::string version_text();
