// Keys and the pointer on GLUT: each key steps one tunable and clamps it, flips
// one switch, or switches between full screen and the 800 by 600 window; a
// button and a drag move the ripple centres on the preview.
#pragma once

void key(unsigned char k, int x, int y);
void specialkey(int k, int x, int y);
void mouse(int button, int state, int x, int y);
void motion(int x, int y);

// Called by the reshape callback with the window's new size, so that the return
// from full screen can insist on 800 by 600.
void window_mode_reshaped(int w, int h);
