// Viewport and projection.
#include "app/projection.h"

#include "app/state.h"
#include "input/keyboard.h"

#include <GL/glu.h>

void reshape(int w, int h, int ortho)
{
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // An empty viewport shows nothing whatever the projection, but a flat
    // orthographic box is an error to the GL: it keeps the identity.
    if (!ortho)
        gluPerspective(60.0, perspective_aspect(w, h), 0.8, 8.0);
    else if (w != 0 && h != 0)
        gluOrtho2D(0.0, w, 0.0, h);
    glMatrixMode(GL_MODELVIEW);
}

void reshapeGLUT(int w, int h)
{
    winwide = w;
    winhigh = h;
    reshape(w, h, 0);
    window_mode_reshaped(w, h);
}
