// The renderer's data lives here and nowhere else.
#include "desktop/renderer/opengl/objects.h"

OpenGL2Data &gl2()
{
    static OpenGL2Data data;
    return data;
}

bool float_formats() { return gl2().extension[kExtensionRows - 1].supported != 0; }
