// The start-up report: the table of facilities a renderer needs, the decisions
// over it and its text, apart from the GL that answers the questions.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One row of the desktop renderer's table.
struct ExtensionRow {
    const char *name;
    float version;     // core version that implies the feature; 0: only the name counts
    uint8_t supported; // result of the check
};
constexpr int kExtensionRows = 9;
// The table before the check: the eight required rows, then the float row.
constexpr std::array<ExtensionRow, kExtensionRows> kExtensionTable = {{
    {"GL_EXT_framebuffer_object", 0.0f, 0},
    {"GL_ARB_pixel_buffer_object", 2.1f, 0},
    {"GL_ARB_vertex_buffer_object", 1.5f, 0},
    {"GL_ARB_shader_objects", 2.0f, 0},
    {"GL_ARB_shading_language_100", 2.0f, 0},
    {"GL_ARB_vertex_shader", 2.0f, 0},
    {"GL_ARB_fragment_shader", 2.0f, 0},
    {"GL_ARB_texture_rectangle", 0.0f, 0},
    {"GL_APPLE_float_pixels", 0.0f, 0},
}};

// Leading number of a GL_VERSION string as "%f" reads it; 0 when there is none.
float parse_core_version(const char *version);

// A row is met when its name is advertised, or when it has a nonzero core
// version and the renderer's version reaches it (both single precision).
bool row_met(bool advertised, float row_version, float core_version);

// Sets every row's flag from whether its name is advertised and from the core
// version; returns whether every required row (all but the last) is met.
bool evaluate_rows(std::span<ExtensionRow, kExtensionRows> rows, std::span<const bool, kExtensionRows> advertised,
                   float core_version);

// "%-32s %d" of one row, without the line end.
std::string row_line(std::string_view name, int supported);

// The line above and below the rows.
extern const char *const kReportSeparator;

// The report line by line, after every row has been evaluated.
std::string capability_report(const char *renderer, const char *version,
                              std::span<const ExtensionRow, kExtensionRows> rows, bool required_met);

// Row 9 also counts as met when GL_ARB_texture_float is advertised: it offers
// the same GL_RGBA32F_ARB colour target.
bool float_row_advertised(bool apple_float_pixels, bool arb_texture_float);

// The core version whose entry points the program calls without an extension
// standing in for them (texture objects, vertex arrays); below it, or with no
// version number at all, the GL cannot even be called.
constexpr float kMinCoreVersion = 1.1f;
bool core_version_met(float core_version);

extern const char *const kRequiredMissing;

// True the first time a uniform `name` of `program` is found missing, false
// every time after: a pass looks its uniforms up every frame, and a message each
// time would fill a log without end, or block the program on a pipe nobody reads.
// A template over the handle's type: the ARB shader objects' handle is an integer
// in some headers and a pointer in others.
template <typename Handle> bool first_missing_uniform(Handle program, const char *name)
{
    static std::vector<std::pair<Handle, std::string>> reported;
    for (const auto &[p, n] : reported)
        if (p == program && n == name)
            return false;
    reported.emplace_back(program, name);
    return true;
}
