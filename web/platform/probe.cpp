// What the page's end-to-end tests ask of the running page: the transfer
// buffer read back, the demo state and the GL's error flag.
#include "core/state.h"
#include "web/renderer/field.h"
#include "web/renderer/gles.h"

#include <emscripten.h>
#include <webgl/webgl2.h>

#include <vector>

extern "C" {

// The whole of vbo as n x n x 4 floats (k / 255 for the 8-bit target);
// returns 1 for the float target, 0 for the 8-bit one.
EMSCRIPTEN_KEEPALIVE int ondalix_read_field(float *out)
{
    const int n = demo.fieldsize * demo.fieldsize * 4;
    glBindBuffer(GL_COPY_READ_BUFFER, vbo);
    if (float_target) {
        glGetBufferSubData(GL_COPY_READ_BUFFER, 0, n * sizeof(float), out);
    } else {
        std::vector<unsigned char> bytes(n);
        glGetBufferSubData(GL_COPY_READ_BUFFER, 0, n, bytes.data());
        for (int i = 0; i < n; ++i)
            out[i] = bytes[static_cast<size_t>(i)] / 255.0f;
    }
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return float_target ? 1 : 0;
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
