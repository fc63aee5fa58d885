// Keys and the pointer on GLUT: each key steps one tunable and clamps it, flips
// one switch, or switches between full screen and the 800 by 600 window; a
// button and a drag move the ripple centres on the preview.
#pragma once

#include "desktop/platform/program.h" // window_mode_reshaped

void key(unsigned char k, int x, int y);
void specialkey(int k, int x, int y);
void mouse(int button, int state, int x, int y);
void motion(int x, int y);
