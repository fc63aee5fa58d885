// The page's window passes: the preview square, the mesh drawn straight from
// vbo with the height ramp and fog, the help text; and the start-up.
#include "web/renderer/screen.h"
#include "core/grid.h"
#include "core/help_text.h"
#include "core/matrix.h"
#include "core/preview.h"
#include "core/projection.h"
#include "core/report.h"
#include "core/scene.h"
#include "core/state.h"
#include "web/renderer/field.h"
#include "web/renderer/geometry.h"
#include "web/renderer/gles.h"
#include "web/renderer/paths.h"
#include "web/renderer/renderer.h"
#include "web/renderer/timing.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

// The mesh's vertex shader, its point in the field read by `point_source`
// from the declarations in `inputs`: vbo's vertex itself, or for vertex-fetch
// the texel of tx at the grid point.
std::string mesh_vs(const char *inputs, const char *point_source)
{
    return std::string("#version 300 es\nuniform mat4 modelview;\nuniform mat4 projection;\n") + inputs +
           "out float s;\nout float fogc;\nvoid main()\n{\n    vec4 point = " + point_source + R"(;
    vec4 eye = modelview * point;
    s = point.z; // the height is the ramp's coordinate
    fogc = abs(eye.z);
    gl_Position = projection * eye;
}
)";
}

// The fog's range written into the shader as constants, as the GL's own fog has them.
const std::string meshfs =
    "#version 300 es\nprecision highp float;\nconst float fog_start = " + std::to_string(kFogStart) +
    ";\nconst float fog_end = " + std::to_string(kFogEnd) + ";\n" + R"(uniform sampler2D ramp;
uniform vec3 fog_color;
in float s;
in float fogc;
out vec4 color;
void main()
{
    vec4 c = texture(ramp, vec2(s, 0.5));
    float f = clamp((fog_end - fogc) / (fog_end - fog_start), 0.0, 1.0);
    color = vec4(mix(fog_color, c.rgb, f), c.a);
}
)";

const char *const previewvs = R"(#version 300 es
uniform mat4 projection;
layout(location = 0) in vec4 vertex; // window x, y; s, t over 0..1
out vec2 st;
void main()
{
    st = vertex.zw;
    gl_Position = projection * vec4(vertex.xy, 0.0, 1.0);
}
)";

const char *const previewfs = R"(#version 300 es
precision highp float;
uniform highp sampler2D target;
in vec2 st;
out vec4 color;
void main() { color = texture(target, st); }
)";

const char *const textvs = R"(#version 300 es
uniform vec4 box; // left, bottom, width, height in clip coordinates
layout(location = 0) in vec2 vertex;
out vec2 uv;
void main()
{
    uv = vec2(vertex.x, 1.0 - vertex.y);
    gl_Position = vec4(box.xy + vertex * box.zw, 0.0, 1.0);
}
)";

const char *const textfs = R"(#version 300 es
precision mediump float;
uniform sampler2D glyphs;
uniform vec3 text_color;
in vec2 uv;
out vec4 color;
void main()
{
    if (texture(glyphs, uv).r < 0.5)
        discard;
    color = vec4(text_color, 1.0);
}
)";

// The help text's raster: 8 pixels a character, line n's baseline where
// help_line_y puts it, as the desktop's 8 by 13 font sets it; in layout
// pixels, rastered at the drawing buffer's density.
constexpr int kGlyphWidth = kHelpCellWidth * 28;
constexpr int kGlyphHeight = kHelpBottom;

GLuint preview_vbo = 0;
// The drawing buffer behind the layout's winwide x winhigh, and its pixels a
// layout pixel, which the key list was rastered for.
int buffer_wide = 0, buffer_high = 0;
float buffer_density = 1.0f, glyphs_density = 0.0f;

// The status line: the printable characters in the help's font, one 8-pixel
// cell each, drawn a quad a character from status_vbo.
const char *const statusvs = R"(#version 300 es
uniform vec2 window;
layout(location = 0) in vec4 vertex; // window x, y from the bottom left; atlas s, t
out vec2 uv;
void main()
{
    uv = vertex.zw;
    gl_Position = vec4(vertex.xy / window * 2.0 - 1.0, 0.0, 1.0);
}
)";
constexpr char kFirstChar = ' ';
constexpr int kAtlasChars = '~' - ' ' + 1;
constexpr int kAtlasWidth = 8 * kAtlasChars, kAtlasHeight = kHelpLineHeight + 3, kAtlasBaseline = kHelpLineHeight - 1;
constexpr size_t kStatusChars = 128;
GLuint atlas = 0, status_vbo = 0, status_pr = 0;
// tx for the vertex stage of vertex-fetch, apart from the ramp on unit 0.
constexpr GLenum kFetchUnit = GL_TEXTURE1;
// The corners in preview_vbo: they move only with the window, so the buffer is
// written when they change rather than every frame.
std::array<float, 16> preview_uploaded = {};

} // namespace

// One help line drawn by the browser's monospaced font into `out`, one
// coverage byte a pixel, each character in a cell 8 pixels wide, all scaled by
// `density` into a raster of w x h.
// The body is JavaScript, which the C++ layout would break.
// clang-format off
EM_JS(void, raster_line, (int w, int h, float density, const char *line, int baseline, unsigned char *out), {
    var text = UTF8ToString(line);
    var c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    var g = c.getContext('2d');
    g.scale(density, density);
    g.fillStyle = '#fff';
    g.textBaseline = 'alphabetic';
    g.font = '13px "DejaVu Sans Mono", monospace';
    for (var i = 0; i < text.length; ++i)
        g.fillText(text[i], 8 * i, baseline);
    var a = g.getImageData(0, 0, w, h).data;
    for (var p = 0; p < w * h; ++p)
        HEAPU8[out + p] = Math.max(HEAPU8[out + p], a[4 * p + 3]);
});
// clang-format on

namespace
{

// Coverage bytes of w x h into `texture`, made on first use.
void upload_coverage(GLuint &texture, int w, int h, const std::vector<unsigned char> &coverage)
{
    if (texture == 0)
        texture = make_texture(GL_NEAREST);
    else
        glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, coverage.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
}

int at_density(int layout_pixels) { return static_cast<int>(std::lround(layout_pixels * buffer_density)); }

// The key list and the status line's characters, rastered at the drawing buffer's density.
void raster_text()
{
    const int w = at_density(kGlyphWidth), h = at_density(kGlyphHeight);
    std::vector<unsigned char> coverage(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    for (int n = 1; n <= static_cast<int>(kHelpLines.size()); ++n) {
        const int baseline = kGlyphHeight - help_line_y(kGlyphHeight, n);
        raster_line(w, h, buffer_density, kHelpLines[static_cast<size_t>(n - 1)], baseline, coverage.data());
    }
    upload_coverage(glyphs, w, h, coverage);

    std::string chars;
    for (int k = 0; k < kAtlasChars; ++k)
        chars += static_cast<char>(kFirstChar + k);
    const int aw = at_density(kAtlasWidth), ah = at_density(kAtlasHeight);
    std::vector<unsigned char> cells(static_cast<size_t>(aw) * static_cast<size_t>(ah), 0);
    raster_line(aw, ah, buffer_density, chars.c_str(), kAtlasBaseline, cells.data());
    upload_coverage(atlas, aw, ah, cells);
    glyphs_density = buffer_density;
}

void setup_text()
{
    glyphs = 0;
    atlas = 0;
    raster_text();
    text_pr = link_program(load_shader(GL_VERTEX_SHADER, textvs), load_shader(GL_FRAGMENT_SHADER, textfs));
    glUseProgram(text_pr);
    glUniform3f(get_location(text_pr, "text_color"), kHelpColor[0], kHelpColor[1], kHelpColor[2]);
    glUseProgram(0);

    glGenBuffers(1, &status_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, status_vbo);
    glBufferData(GL_ARRAY_BUFFER, kStatusChars * 6 * 4 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    status_pr = link_program(load_shader(GL_VERTEX_SHADER, statusvs), load_shader(GL_FRAGMENT_SHADER, textfs));
    glUseProgram(status_pr);
    glUniform3f(get_location(status_pr, "text_color"), kHelpColor[0], kHelpColor[1], kHelpColor[2]);
    glUseProgram(0);
}

// The vertex path's name and the medians of its passes' times, at the bottom left.
void draw_status()
{
    if (demo.winwide == 0 || demo.winhigh == 0)
        return;
    const std::string line = status_line(demo.vertices, pass_times());
    const size_t count = std::min(line.size(), kStatusChars);
    std::vector<float> quads;
    quads.reserve(count * 6 * 4);
    const float bottom = static_cast<float>(kStatusBaseline - (kAtlasHeight - kAtlasBaseline));
    const float top = bottom + static_cast<float>(kAtlasHeight);
    for (size_t i = 0; i < count; ++i) {
        const int k = std::clamp(line[i] - kFirstChar, 0, kAtlasChars - 1);
        const float x0 = static_cast<float>(kHelpLeft + 8 * static_cast<int>(i)), x1 = x0 + 8.0f;
        const float s0 = static_cast<float>(8 * k) / kAtlasWidth, s1 = static_cast<float>(8 * k + 8) / kAtlasWidth;
        // Raster row 0, the cells' top, is texture row 0.
        const float corners[6][4] = {{x0, bottom, s0, 1.0f}, {x1, bottom, s1, 1.0f}, {x1, top, s1, 0.0f},
                                     {x0, bottom, s0, 1.0f}, {x1, top, s1, 0.0f},    {x0, top, s0, 0.0f}};
        for (const auto &c : corners)
            quads.insert(quads.end(), c, c + 4);
    }
    glBindBuffer(GL_ARRAY_BUFFER, status_vbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(quads.size() * sizeof(float)), quads.data());
    glUseProgram(status_pr);
    glUniform2f(get_location(status_pr, "window"), static_cast<float>(demo.winwide), static_cast<float>(demo.winhigh));
    glBindTexture(GL_TEXTURE_2D, atlas);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count * 6));
    glDisableVertexAttribArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void setup_mesh()
{
    std::vector<uint32_t> triangles(grid_index_count(demo.fieldsize));
    fill_grid_indices(demo.fieldsize, triangles);
    std::vector<uint32_t> lines(2 * triangles.size());
    fill_grid_line_indices(triangles, lines);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.size() * 4), triangles.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &lines_ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, lines_ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(lines.size() * 4), lines.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    hmap = make_texture(GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 2, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, kRampTexels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);

    mesh_pr =
        link_program(load_shader(GL_VERTEX_SHADER, mesh_vs("layout(location = 0) in vec4 vertex;\n", "vertex").c_str()),
                     load_shader(GL_FRAGMENT_SHADER, meshfs.c_str()));
    const GLuint fetch =
        link_program(load_shader(GL_VERTEX_SHADER, mesh_vs("uniform highp sampler2D field;\n"
                                                           "layout(location = 0) in vec2 vertex; // column and row\n",
                                                           "texelFetch(field, ivec2(vertex), 0)")
                                                       .c_str()),
                     load_shader(GL_FRAGMENT_SHADER, meshfs.c_str()));
    if (linked(fetch))
        fetch_pr = fetch;
    else
        std::printf("The vertex texture fetch program does not build: no vertex-fetch path\n");
    for (GLuint program : {mesh_pr, fetch_pr}) {
        if (program == 0)
            continue;
        glUseProgram(program);
        glUniform1i(get_location(program, "ramp"), 0);
        glUniform3f(get_location(program, "fog_color"), kClearColor[0], kClearColor[1], kClearColor[2]);
    }
    if (fetch_pr != 0)
        glUniform1i(get_location(fetch_pr, "field"), static_cast<GLint>(kFetchUnit - GL_TEXTURE0));
    glUseProgram(0);

    glGenBuffers(1, &preview_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, preview_vbo);
    glBufferData(GL_ARRAY_BUFFER, 16 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    preview_uploaded = {}; // what a new buffer holds
    preview_pr = link_program(load_shader(GL_VERTEX_SHADER, previewvs), load_shader(GL_FRAGMENT_SHADER, previewfs));
}

} // namespace

void clear_window() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

void draw_preview()
{
    reshape(buffer_wide > 0 ? buffer_wide : demo.winwide, buffer_high > 0 ? buffer_high : demo.winhigh);
    std::array<float, 16> corners;
    size_t k = 0;
    const float n = static_cast<float>(demo.fieldsize);
    for (const PreviewCorner &c : preview_corners(demo.winwide, demo.winhigh, demo.fieldsize, demo.layout)) {
        corners[k++] = c.x;
        corners[k++] = c.y;
        corners[k++] = c.s / n;
        corners[k++] = c.t / n;
    }
    glBindBuffer(GL_ARRAY_BUFFER, preview_vbo);
    if (corners != preview_uploaded) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof corners, corners.data());
        preview_uploaded = corners;
    }
    glUseProgram(preview_pr);
    const Mat4f projection = to_float(reshape_projection(demo.winwide, demo.winhigh, true));
    glUniformMatrix4fv(get_location(preview_pr, "projection"), 1, GL_FALSE, projection.data());
    glBindTexture(GL_TEXTURE_2D, tx);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glDisableVertexAttribArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void draw_mesh()
{
    const GLsizei mesh_indices = static_cast<GLsizei>(grid_index_count(demo.fieldsize));
    const bool fetch = demo.vertices == VertexPath::vertex_fetch;
    const GLuint program = fetch ? fetch_pr : mesh_pr;
    glUseProgram(program);
    const Mat4f mv = to_float(mesh_modelview(demo.tilt));
    const Mat4f projection = to_float(mesh_projection(demo.winwide, demo.winhigh, demo.layout));
    glUniformMatrix4fv(get_location(program, "modelview"), 1, GL_FALSE, mv.data());
    glUniformMatrix4fv(get_location(program, "projection"), 1, GL_FALSE, projection.data());
    glBindTexture(GL_TEXTURE_2D, hmap);
    glEnable(GL_DEPTH_TEST);

    if (fetch) {
        // The vertex stage reads this frame's field from tx at each grid point.
        glActiveTexture(kFetchUnit);
        glBindTexture(GL_TEXTURE_2D, tx);
        glActiveTexture(GL_TEXTURE0);
        glBindBuffer(GL_ARRAY_BUFFER, grid);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    } else {
        // vbo was filled by this frame's field pass; it is drawn without leaving the GL.
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glEnableVertexAttribArray(0);
        if (float_target)
            glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
        else
            glVertexAttribPointer(0, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, nullptr);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, demo.wireframe ? lines_ibo : ibo);
    if (demo.wireframe)
        glDrawElements(GL_LINES, 2 * mesh_indices, GL_UNSIGNED_INT, nullptr);
    else
        glDrawElements(GL_TRIANGLES, mesh_indices, GL_UNSIGNED_INT, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDisableVertexAttribArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (fetch) {
        glActiveTexture(kFetchUnit);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
    }

    glDisable(GL_DEPTH_TEST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}

void drawHelp()
{
    if (demo.winwide == 0 || demo.winhigh == 0)
        return;
    glUseProgram(text_pr);
    // The raster's top-left pixel at window column 10, row 0 from the top.
    const float w = 2.0f * kGlyphWidth / static_cast<float>(demo.winwide);
    const float h = 2.0f * kGlyphHeight / static_cast<float>(demo.winhigh);
    const float left = -1.0f + 2.0f * static_cast<float>(kHelpLeft) / static_cast<float>(demo.winwide);
    glUniform4f(get_location(text_pr, "box"), left, 1.0f - h, w, h);
    glBindTexture(GL_TEXTURE_2D, glyphs);
    draw_unit_quad();
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}

void reshape(int w, int h) { glViewport(0, 0, w, h); }

void set_drawing_buffer(int w, int h, float density)
{
    buffer_wide = w;
    buffer_high = h;
    buffer_density = density;
    if (glyphs != 0 && glyphs_density != density)
        raster_text();
}

namespace
{

bool make_objects(bool float_ok)
{
    glClearColor(kClearColor[0], kClearColor[1], kClearColor[2], kClearColor[3]);
    if (!setup_heightfield(float_ok))
        return false;
    setup_paths();
    setup_mesh();
    setup_text();
    return true;
}

} // namespace

namespace
{

// The frame is drawn into a 4-sample target of the page's own and resolved into
// the single-sample drawing buffer, so that the field pass, which comes first,
// does not split the multisampled pass in two.
GLuint msaa_fb = 0, msaa_color = 0, msaa_depth = 0;
int msaa_wide = 0, msaa_high = 0;

void bind_msaa_target(int w, int h)
{
    if (msaa_fb == 0 || w != msaa_wide || h != msaa_high) {
        if (msaa_fb == 0) {
            glGenFramebuffers(1, &msaa_fb);
            glGenRenderbuffers(1, &msaa_color);
            glGenRenderbuffers(1, &msaa_depth);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, msaa_color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGB8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, msaa_depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_DEPTH_COMPONENT24, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, msaa_fb);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaa_color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaa_depth);
        msaa_wide = w;
        msaa_high = h;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, msaa_fb);
}

void resolve_msaa_target()
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_fb);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, msaa_wide, msaa_high, 0, 0, msaa_wide, msaa_high, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    const GLenum gone[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
    glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 2, gone);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace

bool initGL()
{
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
    const bool float_ok = emscripten_webgl_enable_extension(context, "EXT_color_buffer_float") != 0;
    std::printf("%s %s\n", reinterpret_cast<const char *>(glGetString(GL_RENDERER)),
                reinterpret_cast<const char *>(glGetString(GL_VERSION)));
    setup_timing();
    std::printf("%s\n%s\n%s\n%s\n", kReportSeparator, row_line("EXT_color_buffer_float", float_ok ? 1 : 0).c_str(),
                row_line("EXT_disjoint_timer_query_webgl2", has_timer_queries() ? 1 : 0).c_str(), kReportSeparator);
    return make_objects(float_ok);
}

bool restoreGL()
{
    msaa_fb = msaa_color = msaa_depth = 0;
    // The restored context has no objects and none of its extensions enabled.
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
    const bool float_ok = emscripten_webgl_enable_extension(context, "EXT_color_buffer_float") != 0;
    setup_timing();
    return make_objects(float_ok);
}

void render_frame()
{
    begin_pass(FramePass::field);
    make_field(demo.vertices);
    begin_pass(FramePass::preview);
    bind_msaa_target(buffer_wide > 0 ? buffer_wide : demo.winwide, buffer_high > 0 ? buffer_high : demo.winhigh);
    clear_window();
    draw_preview();
    begin_pass(FramePass::mesh);
    if (demo.showmesh)
        draw_mesh();
    begin_pass(FramePass::text);
    if (demo.help)
        drawHelp();
    if (demo.status)
        draw_status();
    resolve_msaa_target();
    end_frame_timing();
}
