// Frame loop and the height-field preview.
#include "app/frame.h"

#include "app/projection.h"
#include "app/state.h"
#include "heightfield/target.h"
#include "input/help.h"
#include "mesh/mesh.h"

#include <GL/freeglut.h>

// Draws one frame in a fixed order: the height field, then its preview in the window, then the
// mesh and the help text if they are switched on. draw_preview binds framebuffer 0 and clears it,
// so it has to run before the mesh and help text are drawn.
void draw_preview()
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    reshape(winwide, winhigh, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();

    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, tx);
    glEnable(GL_TEXTURE_RECTANGLE_ARB);
    glBegin(GL_QUADS);
    for (const PreviewCorner &c : preview_corners(winwide, winhigh)) {
        glTexCoord2f(c.s, c.t);
        glVertex2f(c.x, c.y);
    }
    glEnd();
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
}

void display()
{
    renderheightfield();
    draw_preview();
    if (showmesh)
        draw_mesh();
    if (help)
        drawHelp();
    glutSwapBuffers();
    glutPostRedisplay();
}
