// Keys and the pointer on GLUT: the core's key steps and drag, and the window mode.
#include "desktop/platform/input.h"

#include "core/keys.h"
#include "core/pointer.h"
#include "core/state.h"

#include <GL/freeglut.h>

void key(unsigned char k, int, int) { character_key(k); }

void specialkey(int k, int, int)
{
    switch (k) {
    case GLUT_KEY_UP: apply_arrow_key(demo, true); break;
    case GLUT_KEY_DOWN: apply_arrow_key(demo, false); break;
    default: break;
    }
}

void mouse(int, int state, int x, int y) { press_pointer(demo, state == GLUT_DOWN, x, y); }

void motion(int x, int y) { drag_pointer(demo, x, y); }
