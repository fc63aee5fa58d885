// Feedback mode hands back every polygon a list draws, after the transforms:
// under identity matrices that is the object space, shifted by the viewport.
#include "desktop/renderer/opengl/ring_capture.h"

#include "desktop/renderer/opengl/objects.h"

#include <epoxy/gl.h>

#include <array>
#include <vector>

namespace
{

// Triangles of one display list in object space: drawn in feedback mode under
// identity matrices and a 2 x 2 viewport, window (x, y, z) = (x + 1, y + 1, (z + 1) / 2).
std::vector<std::array<float, 3>> capture_triangles(GLuint list)
{
    std::vector<GLfloat> buf(1 << 20);
    glFeedbackBuffer(static_cast<GLsizei>(buf.size()), GL_3D, buf.data());
    glRenderMode(GL_FEEDBACK);
    glCallList(list);
    const GLint n = glRenderMode(GL_RENDER);
    std::vector<std::array<float, 3>> out;
    auto vertex = [&](GLint at) {
        return std::array<float, 3>{buf[at] - 1.0f, buf[at + 1] - 1.0f, 2.0f * buf[at + 2] - 1.0f};
    };
    for (GLint i = 0; i < n;) {
        const GLint token = static_cast<GLint>(buf[static_cast<size_t>(i)]);
        if (token == GL_POLYGON_TOKEN) {
            const GLint count = static_cast<GLint>(buf[static_cast<size_t>(i + 1)]);
            const GLint first = i + 2;
            for (GLint k = 1; k + 1 < count; ++k) {
                out.push_back(vertex(first));
                out.push_back(vertex(first + 3 * k));
                out.push_back(vertex(first + 3 * (k + 1)));
            }
            i = first + 3 * count;
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            i += 2;
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            i += 7;
        } else {
            i += 4; // point, bitmap and pixel tokens carry one vertex
        }
    }
    return out;
}

} // namespace

RingTriangles capture_ring_triangles()
{
    // Identity matrices and a 2 x 2 viewport, all put back after.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glViewport(0, 0, 2, 2);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    RingTriangles rings;
    for (size_t i = 0; i < gl2().dlist.size(); ++i)
        rings[i] = capture_triangles(gl2().dlist[i]);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return rings;
}
