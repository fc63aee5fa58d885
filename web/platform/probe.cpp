// What the page's end-to-end tests ask of the running page: the field the mesh
// reads, the demo state, the vertex path and its times, and the GL's error flag.
#include "core/state.h"
#include "web/renderer/field.h"
#include "web/renderer/gles.h"
#include "web/renderer/paths.h"
#include "web/renderer/timing.h"

#include <emscripten.h>
#include <webgl/webgl2.h>

#include <string>
#include <vector>

extern "C" {

// The field the mesh reads, as n x n x 4 floats (k / 255 for the 8-bit
// target): vbo, or tx for vertex-fetch; returns 1 for the float target, 0 for the 8-bit one.
EMSCRIPTEN_KEEPALIVE int ondalix_read_field(float *out)
{
    const int side = demo.fieldsize;
    const int n = side * side * 4;
    std::vector<unsigned char> bytes(float_target ? 0 : n);
    if (demo.vertices == VertexPath::vertex_fetch) {
        glBindFramebuffer(GL_FRAMEBUFFER, fb);
        if (float_target)
            glReadPixels(0, 0, side, side, GL_RGBA, GL_FLOAT, out);
        else
            glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    } else {
        glBindBuffer(GL_COPY_READ_BUFFER, vbo);
        if (float_target)
            glGetBufferSubData(GL_COPY_READ_BUFFER, 0, n * sizeof(float), out);
        else
            glGetBufferSubData(GL_COPY_READ_BUFFER, 0, n, bytes.data());
        glBindBuffer(GL_COPY_READ_BUFFER, 0);
    }
    if (!float_target)
        for (int i = 0; i < n; ++i)
            out[i] = bytes[static_cast<size_t>(i)] / 255.0f;
    return float_target ? 1 : 0;
}

// The field pass of `path` run now on the state as it stands, and its field
// read as ondalix_read_field reads it; the next frame draws its own path again.
EMSCRIPTEN_KEEPALIVE int ondalix_field_by(int path, float *out)
{
    const VertexPath shown = demo.vertices;
    demo.vertices = static_cast<VertexPath>(path);
    make_field(demo.vertices);
    const int is_float = ondalix_read_field(out);
    demo.vertices = shown;
    return is_float;
}

// The vertex path, 1 while its status line shows, 1 with per-pass times, and
// the medians of the field pass, the mesh and the frame in milliseconds, with
// the number of frames behind the frame's: 7 values.
EMSCRIPTEN_KEEPALIVE void ondalix_vertex_state(float *out)
{
    const PassTimes &t = pass_times();
    const float values[7] = {
        static_cast<float>(demo.vertices),    static_cast<float>(demo.status),     t.per_pass ? 1.0f : 0.0f,
        static_cast<float>(t.field.median()), static_cast<float>(t.mesh.median()), static_cast<float>(t.frame.median()),
        static_cast<float>(t.frame.count())};
    for (int i = 0; i < 7; ++i)
        out[i] = values[i];
}

// The status line's text as it would be drawn now.
EMSCRIPTEN_KEEPALIVE const char *ondalix_status_text()
{
    static std::string line;
    line = status_line(demo.vertices, pass_times());
    return line.c_str();
}

// ripple phase, ripple_freq, ripple_scale, logo_scale, twirl_angle, tilt,
// the four centre coordinates, help, showmesh, rings, wireframe, fullscreen,
// winwide, winhigh, click, the two ring angles, 1 for the float target, and
// the field's size: 22 values.
EMSCRIPTEN_KEEPALIVE void ondalix_state(float *out)
{
    const float values[22] = {demo.ripple_xlate,
                              demo.ripple_freq,
                              demo.ripple_scale,
                              demo.logo_scale,
                              demo.twirl_angle,
                              demo.tilt,
                              demo.center[0],
                              demo.center[1],
                              demo.center[2],
                              demo.center[3],
                              static_cast<float>(demo.help),
                              static_cast<float>(demo.showmesh),
                              static_cast<float>(demo.rings),
                              static_cast<float>(demo.wireframe),
                              static_cast<float>(demo.fullscreen),
                              static_cast<float>(demo.winwide),
                              static_cast<float>(demo.winhigh),
                              static_cast<float>(demo.click),
                              demo.rot1,
                              demo.rot2,
                              float_target ? 1.0f : 0.0f,
                              static_cast<float>(demo.fieldsize)};
    for (int i = 0; i < 22; ++i)
        out[i] = values[i];
}

EMSCRIPTEN_KEEPALIVE unsigned ondalix_gl_error() { return glGetError(); }
}
