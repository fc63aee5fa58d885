// Shader toolkit: compile, link and uniform lookup over the ARB shader objects,
// reporting what the GL reports and never stopping the program.
#pragma once

#include <epoxy/gl.h>

GLhandleARB load_shader(GLenum type, const char *source);
void link_program(GLhandleARB program);
GLint get_location(GLhandleARB program, const char *name);
