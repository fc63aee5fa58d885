// Ondalix: a rippling height field rendered on the GPU and drawn straight from
// the buffer it was read into.
#include "app/startup.h"

#include <GL/freeglut.h>

#include <cstdio>

int main(int argc, char **argv)
{
    // Line by line, so the report reaches a pipe before the event loop starts.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    create_window(&argc, argv);
    setcwd();
    initGL();
    register_callbacks();
    glutMainLoop();
    return 0;
}
