// The page's window passes: the preview square, the mesh drawn straight from
// vbo with the height ramp and fog, the help text; and the start-up.
#include "web/renderer/screen.h"
#include "core/grid.h"
#include "core/help_text.h"
#include "core/matrix.h"
#include "core/preview.h"
#include "core/report.h"
#include "core/scene.h"
#include "core/state.h"
#include "web/renderer/field.h"
#include "web/renderer/geometry.h"
#include "web/renderer/gles.h"
#include "web/renderer/renderer.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

const char *const meshvs = R"(#version 300 es
uniform mat4 modelview;
uniform mat4 projection;
layout(location = 0) in vec4 vertex;
out float s;
out float fogc;
void main()
{
    vec4 eye = modelview * vertex;
    s = vertex.z; // the height is the ramp's coordinate
    fogc = abs(eye.z);
    gl_Position = projection * eye;
}
)";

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
layout(location = 0) in vec4 vertex; // window x, y; texel s, t
out vec2 st;
void main()
{
    st = vertex.zw / 128.0;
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
// help_line_y puts it, as the desktop's 8 by 13 font sets it.
constexpr int kGlyphWidth = 8 * 28;
constexpr int kGlyphHeight = kHelpLineHeight * static_cast<int>(kHelpLines.size()) + 3;

GLuint preview_vbo = 0;
// The corners in preview_vbo: they move only with the window, so the buffer is
// written when they change rather than every frame.
std::array<float, 16> preview_uploaded = {};

} // namespace

// One help line drawn by the browser's monospaced font into `out`, one
// coverage byte a pixel, each character in a cell 8 pixels wide.
// The body is JavaScript, which the C++ layout would break.
// clang-format off
EM_JS(void, raster_line, (int w, int h, const char *line, int baseline, unsigned char *out), {
    var text = UTF8ToString(line);
    var c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    var g = c.getContext('2d');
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

void setup_text()
{
    std::vector<unsigned char> coverage(kGlyphWidth * kGlyphHeight, 0);
    for (int n = 1; n <= static_cast<int>(kHelpLines.size()); ++n) {
        const int baseline = kGlyphHeight - help_line_y(kGlyphHeight, n);
        raster_line(kGlyphWidth, kGlyphHeight, kHelpLines[static_cast<size_t>(n - 1)], baseline, coverage.data());
    }
    glyphs = make_texture(GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kGlyphWidth, kGlyphHeight, 0, GL_RED, GL_UNSIGNED_BYTE, coverage.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    text_pr = link_program(load_shader(GL_VERTEX_SHADER, textvs), load_shader(GL_FRAGMENT_SHADER, textfs));
    glUseProgram(text_pr);
    glUniform3f(get_location(text_pr, "text_color"), kHelpColor[0], kHelpColor[1], kHelpColor[2]);
    glUseProgram(0);
}

void setup_mesh()
{
    std::vector<uint32_t> triangles(kMeshIndices);
    fill_grid_indices(kFieldSize, triangles);
    std::vector<uint32_t> lines(kMeshLineIndices);
    fill_grid_line_indices(std::span<const uint32_t, kMeshIndices>(triangles.data(), triangles.size()),
                           std::span<uint32_t, kMeshLineIndices>(lines.data(), lines.size()));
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

    mesh_pr = link_program(load_shader(GL_VERTEX_SHADER, meshvs), load_shader(GL_FRAGMENT_SHADER, meshfs.c_str()));
    glUseProgram(mesh_pr);
    glUniform1i(get_location(mesh_pr, "ramp"), 0);
    glUniform3f(get_location(mesh_pr, "fog_color"), kClearColor[0], kClearColor[1], kClearColor[2]);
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
    reshape(demo.winwide, demo.winhigh);
    std::array<float, 16> corners;
    size_t k = 0;
    for (const PreviewCorner &c : preview_corners(demo.winwide, demo.winhigh, kFieldSize)) {
        corners[k++] = c.x;
        corners[k++] = c.y;
        corners[k++] = c.s;
        corners[k++] = c.t;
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
    const Mat4 modelview = multiply(
        multiply(multiply(translate(kMeshOffset[0], kMeshOffset[1], kMeshOffset[2]), rotate(demo.tilt, 1.0, 0.0, 0.0)),
                 scale(kMeshScale[0], kMeshScale[1], kMeshScale[2])),
        translate(kMeshCentre[0], kMeshCentre[1], kMeshCentre[2]));
    glUseProgram(mesh_pr);
    const Mat4f mv = to_float(modelview), projection = to_float(reshape_projection(demo.winwide, demo.winhigh, false));
    glUniformMatrix4fv(get_location(mesh_pr, "modelview"), 1, GL_FALSE, mv.data());
    glUniformMatrix4fv(get_location(mesh_pr, "projection"), 1, GL_FALSE, projection.data());
    glBindTexture(GL_TEXTURE_2D, hmap);
    glEnable(GL_DEPTH_TEST);

    // vbo was filled by this frame's readback; it is drawn without leaving the GL.
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glEnableVertexAttribArray(0);
    if (float_target)
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    else
        glVertexAttribPointer(0, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, demo.wireframe ? lines_ibo : ibo);
    if (demo.wireframe)
        glDrawElements(GL_LINES, kMeshLineIndices, GL_UNSIGNED_INT, nullptr);
    else
        glDrawElements(GL_TRIANGLES, kMeshIndices, GL_UNSIGNED_INT, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDisableVertexAttribArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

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

bool initGL()
{
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
    const bool float_ok = emscripten_webgl_enable_extension(context, "EXT_color_buffer_float") != 0;
    std::printf("%s %s\n", reinterpret_cast<const char *>(glGetString(GL_RENDERER)),
                reinterpret_cast<const char *>(glGetString(GL_VERSION)));
    std::printf("%s\n%s\n%s\n", kReportSeparator, row_line("EXT_color_buffer_float", float_ok ? 1 : 0).c_str(),
                kReportSeparator);
    glClearColor(kClearColor[0], kClearColor[1], kClearColor[2], kClearColor[3]);
    if (!setup_heightfield(float_ok))
        return false;
    setup_mesh();
    setup_text();
    return true;
}

void render_frame()
{
    // The window is cleared before the field pass. The browser clears a fresh
    // drawing buffer (multisampled colour and depth) at the frame's first
    // draw; a clear of the window that comes first is done by that clear, one
    // pass over the buffer where a clear after the field pass makes two.
    clear_window();
    renderheightfield();
    draw_preview();
    if (demo.showmesh)
        draw_mesh();
    if (demo.help)
        drawHelp();
}
