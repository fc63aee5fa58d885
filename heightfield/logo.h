// Logo texture: the picture the ripple pass raises out of the surface.
#pragma once

#include "common/png_decode.h"

#include <epoxy/gl.h>

// Makes the 2-D texture of the image in `path`, bound on the active unit.
// On failure prints one line naming the file and returns 0, making no texture.
GLuint load_texure(const char *path);
