// The page's window passes: the preview square of the field, and the mesh
// drawn straight from vbo with the height ramp and fog.
#include "web/renderer/webgl2/screen.h"

#include "core/geometry.h"
#include "core/grid.h"
#include "core/matrix.h"
#include "core/scene.h"
#include "core/state.h"
#include "web/renderer/webgl2/gles.h"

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

GLuint preview_vbo = 0;
// tx for the vertex stage of vertex-fetch, apart from the ramp on unit 0.
constexpr GLenum kFetchUnit = GL_TEXTURE0 + kFetchTextureUnit;
// The corners in preview_vbo: they move only with the window, so the buffer is
// written when they change rather than every frame.
std::array<float, 16> preview_uploaded = {};

} // namespace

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
    // The ramp's one row is two RGB texels, 6 bytes: not the 4-byte multiple
    // the GL reads rows in by default.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 2, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, kRampTexels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);

    mesh_pr =
        link_program(load_shader(GL_VERTEX_SHADER, mesh_vs("layout(location = 0) in vec4 vertex;\n", "vertex").c_str()),
                     load_shader(GL_FRAGMENT_SHADER, meshfs.c_str()));
    const GLuint fetch = link_program(
        load_shader(GL_VERTEX_SHADER,
                    mesh_vs("uniform highp sampler2D field;\n"
                            "layout(location = 0) in vec2 vertex; // column and row, at the texel's centre\n",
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

void set_viewport(const FramePlan &plan) { glViewport(0, 0, plan.buffer_wide, plan.buffer_high); }

void clear_window() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

void draw_preview(const FramePlan &plan)
{
    set_viewport(plan);
    std::array<float, 16> corners;
    size_t k = 0;
    const float n = static_cast<float>(plan.field.n);
    for (const PreviewCorner &c : plan.preview) {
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
    const Mat4f projection = to_float(plan.window_projection);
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

void draw_mesh(const FramePlan &plan)
{
    set_viewport(plan);
    const GLsizei mesh_indices = static_cast<GLsizei>(grid_index_count(plan.field.n));
    const bool fetch = plan.field.path == VertexPath::vertex_fetch;
    const GLuint program = fetch ? fetch_pr : mesh_pr;
    glUseProgram(program);
    const Mat4f mv = to_float(plan.mesh_modelview);
    const Mat4f projection = to_float(plan.mesh_projection);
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
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, plan.wireframe ? lines_ibo : ibo);
    if (plan.wireframe)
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
