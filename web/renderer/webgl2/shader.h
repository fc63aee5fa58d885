// The WebGL 2 renderer's shader verbs, and its one way to make a texture.
#pragma once

#include <GLES3/gl3.h>

// Shader verbs in the desktop's manner: the GL's log is printed, nothing stops.
GLuint load_shader(GLenum type, const char *source);
// `captured`, when given, is the vertex output transform feedback writes.
GLuint link_program(GLuint vs, GLuint fs, const char *captured = nullptr);
bool linked(GLuint program);
GLint get_location(GLuint program, const char *name);

// A new 2-D texture, bound, filtered by `min_mag` both ways and clamped to its edges.
GLuint make_texture(GLenum min_mag);
