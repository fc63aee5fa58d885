// The ways a frame's vertices can come into being. No GL here: each renderer
// says in its own table what it needs for each way.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// In the order key V cycles through them.
enum class VertexPath {
    readback,     // render into the float target, read it back into vbo, draw vbo
    cpu,          // the field computed on one processor core, uploaded into vbo
    cpu_threads,  // the same on every core
    vertex_fetch, // the mesh's vertex shader reads the target itself
    feedback,     // transform feedback writes vbo (OpenGL 3.0)
    compute,      // a compute shader writes vbo (OpenGL 4.3)
};
constexpr std::size_t kVertexPaths = 6;

// A set of paths, bit i for the path of value i.
using VertexPathSet = unsigned;
constexpr VertexPathSet path_bit(VertexPath p) { return 1u << static_cast<unsigned>(p); }

// What one renderer needs for a path, and the words of the line it prints when
// it cannot run it. The defaults need nothing.
struct PathNeeds {
    // The line when the renderer's API or build has no such path at all.
    const char *absent = nullptr;
    // The least OpenGL version (10 * major + minor) and what that version brings.
    int gl_version = 0;
    const char *version_brings = nullptr;
    bool vertex_textures = false; // textures in the vertex shader
    bool eight_bit = true;        // the path has a form for the 8-bit field
    // The line when its objects do not build; "<name> cannot be made on this renderer" when null.
    const char *unmade = nullptr;
};

// A way to make the vertices, for every place that names it.
struct VertexWay {
    VertexPath path;
    const char *name; // in --vertices, ?vertices= and the status line
    const char *how;  // how the field reaches vbo, as the manual page says it
    bool fills_vbo;   // its field pass writes vbo; else the mesh reads the target itself
    // The bench's kind of frame for the path, and that kind's name in its
    // tables and charts (no comma: a CSV field).
    const char *bench_kind;
    const char *bench_label;
};

// What a renderer needs for each way, in kVertexWays' order: each renderer's
// own table (Renderer::path_needs).
using PathNeedsTable = std::array<PathNeeds, kVertexPaths>;

inline constexpr std::array<VertexWay, kVertexPaths> kVertexWays = {{
    {.path = VertexPath::readback,
     .name = "readback",
     .how = "render into the float target, read it back into the buffer, draw the buffer",
     .fills_vbo = true,
     .bench_kind = "a",
     .bench_label = "render to vertex array"},
    {.path = VertexPath::cpu,
     .name = "cpu",
     .how = "the field computed on one processor core and uploaded into the buffer",
     .fills_vbo = true,
     .bench_kind = "c",
     .bench_label = "CPU field + glBufferSubData"},
    {.path = VertexPath::cpu_threads,
     .name = "cpu-threads",
     .how = "the same on every core",
     .fills_vbo = true,
     .bench_kind = "e",
     .bench_label = "CPU field on all cores"},
    {.path = VertexPath::vertex_fetch,
     .name = "vertex-fetch",
     .how = "the mesh's vertex shader reads the target itself",
     .fills_vbo = false,
     .bench_kind = "d",
     .bench_label = "vertex texture fetch"},
    {.path = VertexPath::feedback,
     .name = "feedback",
     .how = "transform feedback",
     .fills_vbo = true,
     .bench_kind = "f",
     .bench_label = "transform feedback"},
    {.path = VertexPath::compute,
     .name = "compute",
     .how = "a compute shader writing the buffer",
     .fills_vbo = true,
     .bench_kind = "g",
     .bench_label = "compute shader"},
}};

constexpr const VertexWay &vertex_way(VertexPath p) { return kVertexWays[static_cast<std::size_t>(p)]; }

// What a renderer found at start, for the lines of PathNeeds.
struct RendererFacts {
    int gl_version = 0; // 10 * major + minor; 0 where the API is no OpenGL
    bool vertex_textures = true;
    bool field_8bit = false;
};
// Empty when a renderer with `facts` runs p by `needs`, else the line that says why not.
std::string path_problem(VertexPath p, const PathNeeds &needs, const RendererFacts &facts);
// The line for p when its objects did not build.
std::string path_unmade(VertexPath p, const PathNeeds &needs);
// "V skips what this <renderer> cannot run: " and the non-empty problems, joined by
// "; ", in V's order; empty when there are none.
std::string path_skips(const char *renderer, const std::array<std::string, kVertexPaths> &problems);

// The name in --vertices, ?vertices= and the status line.
const char *vertex_path_name(VertexPath p);
std::optional<VertexPath> parse_vertex_path(std::string_view name);
// "readback, cpu, cpu-threads, vertex-fetch, feedback, compute", for usage lines.
std::string vertex_path_names();

// The path after `current` in the cycle that is in `runnable`; `current`
// itself when no other is. readback is always runnable.
VertexPath next_vertex_path(VertexPath current, VertexPathSet runnable);
