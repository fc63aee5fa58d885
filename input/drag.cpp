// Ripple-centre dragging on GLUT.
#include "input/drag.h"

#include <GL/freeglut.h>

// Hands GLUT's mouse events to the shared pointer code, ignoring the button.
void mouse(int, int state, int x, int y)
{
    press_pointer(state == GLUT_DOWN, x, y);
}

void motion(int x, int y)
{
    drag_pointer(x, y);
}
