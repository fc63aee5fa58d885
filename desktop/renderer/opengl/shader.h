// Shader toolkit: compile, link and uniform lookup, reporting what the GL reports
// and never stopping the program. One handle type per API level: GLhandleARB for
// the ARB shader objects of OpenGL 2, GLuint for the programs of the OpenGL 3.0
// and 4.3 paths (transform feedback and compute), whose entry points take names.
#pragma once

#include "core/ripple_params.h"

#include <epoxy/gl.h>

GLhandleARB load_shader(GLenum type, const char *source);
void link_program(GLhandleARB program);
GLint get_location(GLhandleARB program, const char *name);

// The same three over the OpenGL 2.0 core entry points, for GLuint programs.
GLuint load_core_shader(GLenum type, const char *source);
void link_core_program(GLuint program);
GLint get_core_location(GLuint program, const char *name);

// One parameter of `params` into the uniform of its name, looked up now; the
// program is current.
void set_ripple_uniform(GLhandleARB program, const RippleParam &param, const RippleParams &params);
void set_core_ripple_uniform(GLuint program, const RippleParam &param, const RippleParams &params);
