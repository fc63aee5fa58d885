// Help overlay.
#include "input/help.h"

#include "app/state.h"

#include <GL/freeglut.h>

#include <cstring>

void drawString(int x, int y, const char *text)
{
    // The current colour must come back: the preview and the mesh are drawn
    // with white modulating their textures.
    glPushAttrib(GL_CURRENT_BIT | GL_TRANSFORM_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // An empty window shows no text, and a flat box is an error to the GL.
    if (winwide != 0 && winhigh != 0)
        glOrtho(0.0, winwide, 0.0, winhigh, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // The raster position takes the colour current when it is set.
    glColor3f(0.2f, 1.0f, 0.2f);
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
    for (int n = 1; n <= 11; ++n)
        drawString(10, help_line_y(winhigh, n), kHelpLines[static_cast<size_t>(n - 1)]);
}
