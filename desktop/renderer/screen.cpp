// The window's passes: projection, preview, mesh and help.
#include "desktop/renderer/screen.h"

#include "core/grid.h"
#include "core/help_text.h"
#include "core/preview.h"
#include "core/projection.h"
#include "core/scene.h"
#include "core/state.h"
#include "desktop/renderer/objects.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

#include <cstring>

#include <vector>

void reshape(int w, int h, bool ortho)
{
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // An empty viewport shows nothing whatever the projection, but a flat
    // orthographic box is an error to the GL: it keeps the identity.
    if (!ortho)
        gluPerspective(kFieldOfView, perspective_aspect(w, h), kNearPlane, kFarPlane);
    else if (w != 0 && h != 0)
        gluOrtho2D(0.0, w, 0.0, h);
    glMatrixMode(GL_MODELVIEW);
}

void setup_mesh_state()
{
    // Object-linear generation takes s as the dot product of this plane and the untransformed
    // vertex, which is its z: a vertex (3, 5, 0.25, 1) gets s = 0.25 whatever the mesh transform.
    static const GLfloat height_plane[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, kFogStart);
    glFogf(GL_FOG_END, kFogEnd);
    glFogfv(GL_FOG_COLOR, kClearColor.data());
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGenfv(GL_S, GL_OBJECT_PLANE, height_plane);
}

void setup_index_buffer()
{
    std::vector<uint32_t> scratch(grid_index_count(demo.fieldsize));
    fill_grid_indices(demo.fieldsize, scratch);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(uint32_t)), scratch.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void setup_color_ramp()
{
    glGenTextures(1, &hmap);
    glBindTexture(GL_TEXTURE_1D, hmap);
    // The texel centres lie at s = 0.25 and 0.75: linear filtering gives the first colour up to
    // 0.25, an even mix at 0.5 and the second colour from 0.75 on.
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB8, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, kRampTexels.data());
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The default minification filter wants mipmaps; with level 0 alone the texture would be
    // incomplete and the mesh would lose its ramp.
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
}

void mesh_state_on()
{
    reshape(demo.winwide, demo.winhigh, false);
    glLoadIdentity();
    glTranslatef(kMeshOffset[0], kMeshOffset[1], kMeshOffset[2]);
    glRotatef(demo.tilt, 1.0f, 0.0f, 0.0f);
    glScalef(kMeshScale[0], kMeshScale[1], kMeshScale[2]);
    glTranslatef(kMeshCentre[0], kMeshCentre[1], kMeshCentre[2]);

    glEnable(GL_TEXTURE_1D);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_FOG);
    if (demo.wireframe)
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
}

void mesh_state_off()
{
    // Set back even when the plan had no wireframe; left at GL_LINE, the next frame's quads would
    // be drawn as outlines.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_FOG);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_1D);
}

void draw_grid(GLuint buffer, GLint components)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glVertexPointer(components, GL_FLOAT, 0, nullptr);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(grid_index_count(demo.fieldsize)), GL_UNSIGNED_INT, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void draw_preview()
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    reshape(demo.winwide, demo.winhigh, true);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();

    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, tx);
    glEnable(GL_TEXTURE_RECTANGLE_ARB);
    glBegin(GL_QUADS);
    for (const PreviewCorner &c : preview_corners(demo.winwide, demo.winhigh, demo.fieldsize)) {
        glTexCoord2f(c.s, c.t);
        glVertex2f(c.x, c.y);
    }
    glEnd();
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
}

void draw_mesh()
{
    mesh_state_on();
    // vbo was filled by this frame's readback; it is drawn without leaving the GL.
    draw_grid(vbo, 4);
    mesh_state_off();
}

void drawString(int x, int y, const char *text)
{
    // The current colour must come back: the preview and the mesh are drawn
    // with white modulating their textures.
    glPushAttrib(GL_CURRENT_BIT | GL_TRANSFORM_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // An empty window shows no text, and a flat box is an error to the GL.
    if (demo.winwide != 0 && demo.winhigh != 0)
        glOrtho(0.0, demo.winwide, 0.0, demo.winhigh, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // The raster position takes the colour current when it is set.
    glColor3f(kHelpColor[0], kHelpColor[1], kHelpColor[2]);
    glRasterPos2i(x, y);
    const size_t n = std::strlen(text);
    for (size_t i = 0; i < n; ++i)
        glutBitmapCharacter(GLUT_BITMAP_8_BY_13, static_cast<unsigned char>(text[i]));
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
}

void drawHelp()
{
    for (int n = 1; n <= static_cast<int>(kHelpLines.size()); ++n)
        drawString(kHelpLeft, help_line_y(demo.winhigh, n), kHelpLines[static_cast<size_t>(n - 1)]);
}
