// The WebGL 2 renderer's shader verbs, and its one way to make a texture.
#pragma once

#include "core/ripple_params.h"

#include <GLES3/gl3.h>

// Shader verbs in the desktop's manner: the GL's log is printed, nothing stops.
GLuint load_shader(GLenum type, const char *source);
// `captured`, when given, is the vertex output transform feedback writes.
GLuint link_program(GLuint vs, GLuint fs, const char *captured = nullptr);
bool linked(GLuint program);
GLint get_location(GLuint program, const char *name);
// The parameters of `params` that are uploaded as `when` says, into the
// uniforms of their names, looked up now; the program is current.
void set_ripple_uniforms(GLuint program, const RippleParams &params, ParamUpload when);

// A new 2-D texture, bound, filtered by `min_mag` both ways and clamped to its edges.
GLuint make_texture(GLenum min_mag);
