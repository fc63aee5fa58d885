// Every object is 0, the GL's name for none, until start-up makes it.
#include "desktop/renderer/opengl/objects.h"

float glCoreVersion = 0.0f;
std::array<ExtensionRow, kExtensionRows> extension = kExtensionTable;

bool float_formats() { return extension[kExtensionRows - 1].supported != 0; }

GLuint fb = 0, rb = 0, tx = 0, vbo = 0, ibo = 0, hmap = 0, atanmap = 0, logo = 0;
GLhandleARB ripple_vs = 0, ripple_fs = 0, ripple_pr = 0;
GLhandleARB blue_fs = 0, blue_pr = 0;
std::array<GLuint, 3> dlist = {0, 0, 0};
