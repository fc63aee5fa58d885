// The page's key list and status line, in the browser's monospaced font set in
// the desktop's 8 by 13 cells.
#include "web/renderer/webgl2/text.h"

#include "core/help_text.h"
#include "core/scene.h"
#include "web/renderer/glyphs.h"
#include "web/renderer/webgl2/field.h"
#include "web/renderer/webgl2/objects.h"
#include "web/renderer/webgl2/shader.h"

#include <array>
#include <string>
#include <vector>

namespace
{

// Shared by the key list and the status line's box, each drawn as a unit quad stretched over box.
// The flip of t puts the first uploaded row at the top: vertex y = 1, the box's upper edge, reads
// t = 0.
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

// A hard threshold instead of blending: a coverage byte of 127 reads as 0.498 and is discarded,
// 128 reads as 0.502 and is painted opaque. The status line's program uses this shader too, so a
// change here shows in both.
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

// The status line's box, over the unit quad as the key list's raster.
const char *const boxfs = R"(#version 300 es
precision mediump float;
uniform vec4 box_color;
out vec4 color;
void main()
{
    color = box_color;
}
)";

// A raster's coverage bytes into `texture`, made on first use.
void upload_coverage(GLuint &texture, const Coverage &coverage)
{
    // The name 0 stands for no texture yet. The new name goes back through the reference, and
    // either branch leaves the texture bound for the upload below.
    if (texture == 0)
        texture = make_texture(GL_NEAREST);
    else
        glBindTexture(GL_TEXTURE_2D, texture);
    // Rows of one byte a pixel are as long as the raster is wide, not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The storage is specified anew at each call, so a raster may differ in size from the one
    // before it under the same texture name.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, coverage.w, coverage.h, 0, GL_RED, GL_UNSIGNED_BYTE, coverage.bytes.data());
    // The alignment is state of the whole context: left at 1, it would carry over into later
    // uploads elsewhere.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void raster_help(Webgl2Objects &gl, const FramePlan &plan)
{
    // The raster and the two values it is remembered by are replaced together; draw_help compares
    // these with the next plan to tell whether the texture still serves.
    upload_coverage(gl.glyphs, raster_key_list(plan.help, plan.help_box, plan.density));
    gl.glyphs_lines = plan.help;
    gl.glyphs_density = plan.density;
}

// The atlas is shared: whichever of draw_status and draw_overlays first meets a new density
// rebuilds it for both.
void make_atlas(Webgl2Objects &gl, float density)
{
    upload_coverage(gl.atlas, raster_atlas(density));
    gl.atlas_density = density;
}

// The text's colour from the plan, into `program`, which is in use.
void use_text_color(GLuint program, const FramePlan &plan)
{
    const auto &c = plan.text_color;
    glUniform3f(get_location(program, "text_color"), c[0], c[1], c[2]);
}

// Blended over what the window holds, its alpha kept: the canvas stays opaque.
void draw_box(const Webgl2Objects &gl, const FramePlan &plan, const PixelBox &at, const std::array<float, 4> &color)
{
    glUseProgram(gl.status_box_pr);
    const std::array<float, 4> box = clip_box(at, plan.winwide, plan.winhigh);
    glUniform4fv(get_location(gl.status_box_pr, "box"), 1, box.data());
    glUniform4fv(get_location(gl.status_box_pr, "box_color"), 1, color.data());
    glEnable(GL_BLEND);
    // With a source alpha of 0.25 the colour becomes a quarter box and three quarters background,
    // while the factors zero and one leave the stored alpha as it was.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    draw_unit_quad(gl);
    // Blending is on for boxes alone; the text passes write opaque pixels and count on finding it
    // off.
    glDisable(GL_BLEND);
    glUseProgram(0);
}

void draw_status_box(const Webgl2Objects &gl, const FramePlan &plan)
{
    draw_box(gl, plan, plan.status_box, plan.status_box_color);
}

// Rows of the atlas's glyphs from status_vbo, in `color`.
void draw_rows(const Webgl2Objects &gl, const FramePlan &plan, const std::vector<TextLine> &rows,
               const std::array<float, 4> &color)
{
    const std::vector<float> quads = status_quads(rows);
    glBindBuffer(GL_ARRAY_BUFFER, gl.status_vbo);
    // The buffer is not grown here. The rows of one call have to fit the kStatusChars characters
    // reserved by make_text_objects, as the GL refuses a write past the end and keeps the old
    // contents.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(quads.size() * sizeof(float)), quads.data());
    glUseProgram(gl.status_pr);
    glUniform3f(get_location(gl.status_pr, "text_color"), color[0], color[1], color[2]);
    // Positions are in window pixels, which the shader scales: in a window 800 wide, x = 400 gives
    // 400 / 800 * 2 - 1 = 0, the middle. A zero size would divide by zero, so the callers return
    // before this.
    glUniform2f(get_location(gl.status_pr, "window"), static_cast<float>(plan.winwide),
                static_cast<float>(plan.winhigh));
    glBindTexture(GL_TEXTURE_2D, gl.atlas);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    // Four floats make a vertex and six vertices a character, so ten characters are 240 floats and
    // 60 vertices. No rows draw nothing.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quads.size() / 4));
    glDisableVertexAttribArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

} // namespace

void make_text_objects(Webgl2Objects &gl)
{
    gl.text_pr = link_program(load_shader(GL_VERTEX_SHADER, textvs), load_shader(GL_FRAGMENT_SHADER, textfs));
    glGenBuffers(1, &gl.status_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, gl.status_vbo);
    // Storage only, with no data: 24 floats, or 96 bytes, a character. Each draw_rows call
    // overwrites it from the start.
    glBufferData(GL_ARRAY_BUFFER, kStatusChars * 6 * 4 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl.status_pr = link_program(load_shader(GL_VERTEX_SHADER, statusvs), load_shader(GL_FRAGMENT_SHADER, textfs));
    gl.status_box_pr = link_program(load_shader(GL_VERTEX_SHADER, textvs), load_shader(GL_FRAGMENT_SHADER, boxfs));
}

void draw_help(Webgl2Objects &gl, const FramePlan &plan)
{
    if (plan.winwide == 0 || plan.winhigh == 0 || plan.help.empty())
        return;
    // Rastering goes through the browser's font, so it is done again only for a first draw,
    // another density or other lines.
    if (gl.glyphs == 0 || gl.glyphs_density != plan.density || !same_lines(gl.glyphs_lines, plan.help))
        raster_help(gl, plan);
    glUseProgram(gl.text_pr);
    use_text_color(gl.text_pr, plan);
    const std::array<float, 4> box = clip_box(plan.help_box, plan.winwide, plan.winhigh);
    glUniform4fv(get_location(gl.text_pr, "box"), 1, box.data());
    glBindTexture(GL_TEXTURE_2D, gl.glyphs);
    draw_unit_quad(gl);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}

void draw_status(Webgl2Objects &gl, const FramePlan &plan)
{
    if (plan.winwide == 0 || plan.winhigh == 0)
        return;
    if (gl.atlas == 0 || gl.atlas_density != plan.density)
        make_atlas(gl, plan.density);
    // The box goes first, as there is no depth to sort by and the characters must land on top of
    // it. An empty box is skipped, but the text is still drawn.
    if (plan.status_box.w > 0 && plan.status_box.h > 0)
        draw_status_box(gl, plan);
    draw_rows(gl, plan, plan.status_rows, plan.text_color);
}

void draw_overlays(Webgl2Objects &gl, const FramePlan &plan)
{
    // The boxes decide whether there is anything to show: texts in a plan where both overlays lack
    // boxes are not drawn.
    if (plan.winwide == 0 || plan.winhigh == 0 || (plan.graph.boxes.empty() && plan.datapath.boxes.empty()))
        return;
    if (gl.atlas == 0 || gl.atlas_density != plan.density)
        make_atlas(gl, plan.density);
    // The data path comes second and so covers the graph where they overlap. Within an overlay all
    // boxes precede all texts, so a later box cannot hide an earlier label.
    for (const OverlayPlan *o : {&plan.graph, &plan.datapath}) {
        for (const OverlayBox &b : o->boxes)
            draw_box(gl, plan, {b.x, b.y, b.w, b.h}, b.color);
        // The colour is a uniform, so each text is a row list of its own, with its own upload to
        // the start of status_vbo and its own draw.
        for (const OverlayText &t : o->texts)
            draw_rows(gl, plan, {{t.x, t.y, t.text}}, t.color);
    }
}
