// The page's key list and status line, in the browser's monospaced font set in
// the desktop's 8 by 13 cells.
#include "web/renderer/text.h"

#include "core/help_text.h"
#include "core/scene.h"
#include "web/renderer/field.h"
#include "web/renderer/gles.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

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

// The key list's raster from the window's top, 8 pixels a character, in
// layout pixels, rastered at the drawing buffer's density.
constexpr int kGlyphWidth = kHelpCellWidth * 28;
constexpr int kGlyphHeight = kHelpBottom;

// What the key list's raster holds: its lines, and the density of its pixels.
std::vector<TextLine> glyphs_lines;
float glyphs_density = 0.0f;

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
float atlas_density = 0.0f;

} // namespace

// One line drawn by the browser's monospaced font into `out`, one coverage
// byte a pixel, each character in a cell 8 pixels wide from `left`, all scaled
// by `density` into a raster of w x h.
// The body is JavaScript, which the C++ layout would break.
// clang-format off
EM_JS(void, raster_line, (int w, int h, float density, const char *line, int left, int baseline, unsigned char *out), {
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
        g.fillText(text[i], left + 8 * i, baseline);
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
    // Rows of one byte a pixel are as long as the raster is wide, not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, coverage.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
}

int at_density(int layout_pixels, float density) { return static_cast<int>(std::lround(layout_pixels * density)); }

bool same_lines(const std::vector<TextLine> &a, const std::vector<TextLine> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TextLine &p, const TextLine &q) {
        return p.x == q.x && p.y == q.y && p.text == q.text;
    });
}

// The plan's key list into glyphs, each line's baseline as far from the
// window's top as the plan puts it; the raster's left edge is the first line's.
void raster_help(const FramePlan &plan)
{
    const int w = at_density(kGlyphWidth, plan.density), h = at_density(kGlyphHeight, plan.density);
    std::vector<unsigned char> coverage(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    for (const TextLine &line : plan.help)
        raster_line(w, h, plan.density, line.text.c_str(), line.x - plan.help[0].x, plan.winhigh - line.y,
                    coverage.data());
    upload_coverage(glyphs, w, h, coverage);
    glyphs_lines = plan.help;
    glyphs_density = plan.density;
}

void raster_atlas(float density)
{
    std::string chars;
    for (int k = 0; k < kAtlasChars; ++k)
        chars += static_cast<char>(kFirstChar + k);
    const int aw = at_density(kAtlasWidth, density), ah = at_density(kAtlasHeight, density);
    std::vector<unsigned char> cells(static_cast<size_t>(aw) * static_cast<size_t>(ah), 0);
    raster_line(aw, ah, density, chars.c_str(), 0, kAtlasBaseline, cells.data());
    upload_coverage(atlas, aw, ah, cells);
    atlas_density = density;
}

} // namespace

void setup_text()
{
    glyphs = 0;
    atlas = 0;
    glyphs_lines.clear();
    glyphs_density = atlas_density = 0.0f;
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

void draw_help(const FramePlan &plan)
{
    if (plan.winwide == 0 || plan.winhigh == 0 || plan.help.empty())
        return;
    if (glyphs == 0 || glyphs_density != plan.density || !same_lines(glyphs_lines, plan.help))
        raster_help(plan);
    glUseProgram(text_pr);
    // The raster's top-left pixel at the first line's left, the window's top.
    const float w = 2.0f * kGlyphWidth / static_cast<float>(plan.winwide);
    const float h = 2.0f * kGlyphHeight / static_cast<float>(plan.winhigh);
    const float left = -1.0f + 2.0f * static_cast<float>(plan.help[0].x) / static_cast<float>(plan.winwide);
    glUniform4f(get_location(text_pr, "box"), left, 1.0f - h, w, h);
    glBindTexture(GL_TEXTURE_2D, glyphs);
    draw_unit_quad();
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}

void draw_status(const FramePlan &plan)
{
    if (plan.winwide == 0 || plan.winhigh == 0)
        return;
    if (atlas == 0 || atlas_density != plan.density)
        raster_atlas(plan.density);
    const std::string &line = plan.status.text;
    const size_t count = std::min(line.size(), kStatusChars);
    std::vector<float> quads;
    quads.reserve(count * 6 * 4);
    const float bottom = static_cast<float>(plan.status.y - (kAtlasHeight - kAtlasBaseline));
    const float top = bottom + static_cast<float>(kAtlasHeight);
    for (size_t i = 0; i < count; ++i) {
        const int k = std::clamp(line[i] - kFirstChar, 0, kAtlasChars - 1);
        const float x0 = static_cast<float>(plan.status.x + 8 * static_cast<int>(i)), x1 = x0 + 8.0f;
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
    glUniform2f(get_location(status_pr, "window"), static_cast<float>(plan.winwide), static_cast<float>(plan.winhigh));
    glBindTexture(GL_TEXTURE_2D, atlas);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count * 6));
    glDisableVertexAttribArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}
