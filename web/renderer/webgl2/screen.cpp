// The page's window passes: the preview square of the field, and the mesh
// drawn straight from vbo with the height ramp and fog.
#include "web/renderer/webgl2/screen.h"

#include "core/geometry.h"
#include "core/grid.h"
#include "core/matrix.h"
#include "core/scene.h"
#include "web/renderer/webgl2/objects.h"
#include "web/renderer/webgl2/shader.h"

#include <array>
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
    // `inputs` is pasted at global scope, so it carries its own semicolons and newlines;
    // `point_source` lands inside main as a vec4 expression, and its semicolon comes from the raw
    // string. The version line has to stay first, as GLSL ES accepts nothing before it.
    return std::string("#version 300 es\nuniform mat4 modelview;\nuniform mat4 projection;\n") + inputs +
           "out float s;\nout float fogc;\nvoid main()\n{\n    vec4 point = " + point_source + R"(;
    vec4 eye = modelview * point;
    s = point.z; // the height is the ramp's coordinate
    fogc = abs(eye.z);
    gl_Position = projection * eye;
}
)";
}

// The GL's linear fog, its range and colour from the plan.
const char *const meshfs = R"(#version 300 es
precision highp float;
uniform sampler2D ramp;
uniform vec3 fog_color;
uniform float fog_start;
uniform float fog_end;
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

// The sampler's precision is spelled out because the default for sampler2D in GLSL ES is lowp, too
// coarse for a float target.
const char *const previewfs = R"(#version 300 es
precision highp float;
uniform highp sampler2D target;
in vec2 st;
out vec4 color;
void main() { color = texture(target, st); }
)";

// tx for the vertex stage of vertex-fetch, apart from the ramp on unit 0.
constexpr GLenum kFetchUnit = GL_TEXTURE0 + kFetchTextureUnit;
} // namespace

// Expects a fresh `gl` with n already set: fetch_pr is assigned only when its program links, so
// its 0 has to be there beforehand.
void make_screen_objects(Webgl2Objects &gl)
{
    std::vector<uint32_t> triangles(grid_index_count(gl.n));
    fill_grid_indices(gl.n, triangles);
    // A triangle's three indices become three edges of two indices each, so 3 turn into 6.
    std::vector<uint32_t> lines(2 * triangles.size());
    fill_grid_line_indices(triangles, lines);
    glGenBuffers(1, &gl.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.ibo);
    // Four bytes an index, matching the GL_UNSIGNED_INT that draw_mesh passes.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.size() * 4), triangles.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &gl.lines_ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.lines_ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(lines.size() * 4), lines.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    // With linear filtering and clamped edges, the two texels' centres lie at 0.25 and 0.75: a
    // height of 0.5 gets an even mix, while heights below 0.25 or above 0.75 get one end colour
    // unblended.
    gl.hmap = make_texture(GL_LINEAR);
    // The ramp's one row is two RGB texels, 6 bytes: not the 4-byte multiple
    // the GL reads rows in by default.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 2, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, kRampTexels.data());
    // The alignment is context state, so the default is put back for later uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);

    gl.mesh_pr =
        link_program(load_shader(GL_VERTEX_SHADER, mesh_vs("layout(location = 0) in vec4 vertex;\n", "vertex").c_str()),
                     load_shader(GL_FRAGMENT_SHADER, meshfs));
    // Same fragment shader, but the attribute is a grid position instead of a point: ivec2 drops
    // the fraction, so 3.5 reads texel 3, and texelFetch bypasses filtering.
    const GLuint fetch = link_program(
        load_shader(GL_VERTEX_SHADER,
                    mesh_vs("uniform highp sampler2D field;\n"
                            "layout(location = 0) in vec2 vertex; // column and row, at the texel's centre\n",
                            "texelFetch(field, ivec2(vertex), 0)")
                        .c_str()),
        load_shader(GL_FRAGMENT_SHADER, meshfs));
    // link_program returns a name even when linking fails, so the status decides; on failure
    // fetch_pr stays 0.
    if (linked(fetch))
        gl.fetch_pr = fetch;
    else
        std::printf("The vertex texture fetch program does not build: no vertex-fetch path\n");
    // Sampler units are stored in the program, so setting them once here is enough for every draw.
    // A program of 0 is skipped, since glUniform1i needs a current program.
    for (GLuint program : {gl.mesh_pr, gl.fetch_pr}) {
        if (program == 0)
            continue;
        glUseProgram(program);
        glUniform1i(get_location(program, "ramp"), 0);
    }
    // Relies on fetch_pr being the last in the loop's list, and so still the current program;
    // reordering that list would send this uniform to mesh_pr.
    if (gl.fetch_pr != 0)
        glUniform1i(get_location(gl.fetch_pr, "field"), static_cast<GLint>(kFetchUnit - GL_TEXTURE0));
    glUseProgram(0);

    glGenBuffers(1, &gl.preview_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, gl.preview_vbo);
    // Room for four corners of x, y, s, t; draw_preview fills it.
    glBufferData(GL_ARRAY_BUFFER, 16 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl.preview_uploaded = {}; // what a new buffer holds
    gl.preview_pr = link_program(load_shader(GL_VERTEX_SHADER, previewvs), load_shader(GL_FRAGMENT_SHADER, previewfs));
}

void set_viewport(const FramePlan &plan) { glViewport(0, 0, plan.buffer_wide, plan.buffer_high); }

// The depth clear matters to draw_mesh, which tests against it later in the frame. run_pass calls
// this at the start of the preview pass, so clearing any later would wipe the preview.
void clear_window(const FramePlan &plan)
{
    const auto &c = plan.clear_color;
    glClearColor(c[0], c[1], c[2], c[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Does not turn on the depth test, and with the test off the GL writes no depth either, so the
// mesh drawn afterwards can cover the square.
void draw_preview(Webgl2Objects &gl, const FramePlan &plan)
{
    set_viewport(plan);
    std::array<float, 16> corners;
    // Packs the corners in the order previewvs unpacks them, xy then zw; plan.preview must not
    // yield more than four, or k runs past the array.
    size_t k = 0;
    for (const PreviewCorner &c : plan.preview) {
        corners[k++] = c.x;
        corners[k++] = c.y;
        corners[k++] = c.s;
        corners[k++] = c.t;
    }
    glBindBuffer(GL_ARRAY_BUFFER, gl.preview_vbo);
    // An exact comparison: any changed float uploads all 64 bytes, and an unmoved window uploads
    // nothing. The copy must be updated together with the buffer, or later changes would be
    // missed.
    if (corners != gl.preview_uploaded) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof corners, corners.data());
        gl.preview_uploaded = corners;
    }
    glUseProgram(gl.preview_pr);
    const Mat4f projection = to_float(plan.window_projection);
    glUniformMatrix4fv(get_location(gl.preview_pr, "projection"), 1, GL_FALSE, projection.data());
    // The "target" sampler is never set, so it keeps its initial value of 0; the texture therefore
    // has to be bound on unit 0, which run_pass makes active.
    glBindTexture(GL_TEXTURE_2D, gl.tx);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    // The fan draws corners 0, 1, 2 and then 0, 2, 3, so they must go round the square in order,
    // not row by row.
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glDisableVertexAttribArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Both paths draw with the same index buffers and uniforms; they differ in the program and in what
// attribute 0 holds, grid positions for vertex-fetch or finished points from vbo.
void draw_mesh(const Webgl2Objects &gl, const FramePlan &plan)
{
    set_viewport(plan);
    // Counted from the plan, while the index buffers were filled for gl.n, so the two sizes have
    // to agree.
    const GLsizei mesh_indices = static_cast<GLsizei>(grid_index_count(plan.field.n));
    const bool fetch = plan.field.path == VertexPath::vertex_fetch;
    const GLuint program = fetch ? gl.fetch_pr : gl.mesh_pr;
    glUseProgram(program);
    const Mat4f mv = to_float(plan.mesh_modelview);
    const Mat4f projection = to_float(plan.mesh_projection);
    glUniformMatrix4fv(get_location(program, "modelview"), 1, GL_FALSE, mv.data());
    glUniformMatrix4fv(get_location(program, "projection"), 1, GL_FALSE, projection.data());
    const auto &fog = plan.fog_color;
    glUniform3f(get_location(program, "fog_color"), fog[0], fog[1], fog[2]);
    glUniform1f(get_location(program, "fog_start"), plan.fog_start);
    glUniform1f(get_location(program, "fog_end"), plan.fog_end);
    glBindTexture(GL_TEXTURE_2D, gl.hmap);
    glEnable(GL_DEPTH_TEST);

    if (fetch) {
        // The vertex stage reads this frame's field from tx at each grid point.
        glActiveTexture(kFetchUnit);
        glBindTexture(GL_TEXTURE_2D, gl.tx);
        // Back to unit 0, so that the unbinding at the end reaches the ramp and not tx.
        glActiveTexture(GL_TEXTURE0);
        glBindBuffer(GL_ARRAY_BUFFER, gl.grid);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    } else {
        // vbo was filled by this frame's field pass; it is drawn without leaving the GL.
        glBindBuffer(GL_ARRAY_BUFFER, gl.vbo);
        glEnableVertexAttribArray(0);
        // Four floats, 16 bytes a point, or four bytes normalized to 0..1, so that the shader sees
        // the same vec4 either way.
        if (gl.float_target)
            glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
        else
            glVertexAttribPointer(0, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, nullptr);
    }
    // The wireframe's buffer holds two indices for each one in the triangles' buffer, hence the
    // doubled count below: 600 triangle indices draw as 1200 line indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, plan.wireframe ? gl.lines_ibo : gl.ibo);
    if (plan.wireframe)
        glDrawElements(GL_LINES, 2 * mesh_indices, GL_UNSIGNED_INT, nullptr);
    else
        glDrawElements(GL_TRIANGLES, mesh_indices, GL_UNSIGNED_INT, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDisableVertexAttribArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // tx is the field pass's target, so it is not left bound for sampling on the extra unit.
    if (fetch) {
        glActiveTexture(kFetchUnit);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
    }

    // Off again for the passes that follow, which draw flat over the window.
    glDisable(GL_DEPTH_TEST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}
