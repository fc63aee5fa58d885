// The tests' reads of the WebGL 2 renderer's field, from its objects.
#include "web/renderer/webgl2/probe.h"

#include "web/renderer/webgl2/objects.h"

#include <webgl/webgl2.h>

#include <vector>

// Reads the points draw_mesh would take for `path`; `out` needs room for side * side * 4 floats,
// so a side of 256 fills 262144.
void webgl2_read_field(VertexPath path, float *out)
{
    const Webgl2Objects &gl = webgl2_objects();
    const int side = gl.n;
    const int n = side * side * 4;
    // Empty for a float target, whose values go straight into `out`; bytes are staged here first.
    std::vector<unsigned char> bytes(gl.float_target ? 0 : n);
    if (path == VertexPath::vertex_fetch) {
        glBindFramebuffer(GL_FRAMEBUFFER, gl.fb);
        if (gl.float_target)
            glReadPixels(0, 0, side, side, GL_RGBA, GL_FLOAT, out);
        else
            glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    } else {
        glBindBuffer(GL_COPY_READ_BUFFER, gl.vbo);
        if (gl.float_target)
            glGetBufferSubData(GL_COPY_READ_BUFFER, 0, n * sizeof(float), out);
        else
            glGetBufferSubData(GL_COPY_READ_BUFFER, 0, n, bytes.data());
        glBindBuffer(GL_COPY_READ_BUFFER, 0);
    }
    // Byte 255 becomes 1.0 and 51 becomes 0.2, the scaling the normalized attribute in draw_mesh
    // applies.
    if (!gl.float_target)
        for (int i = 0; i < n; ++i)
            out[i] = bytes[static_cast<size_t>(i)] / 255.0f;
}

bool webgl2_float_target() { return webgl2_objects().float_target; }
