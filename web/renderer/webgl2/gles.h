// The page renderer's graphics objects, which carry the desktop's names where
// they play the same part, and its shader verbs.
#pragma once

#include "core/ripple_params.h"

#include <GLES3/gl3.h>

// Graphics objects, made once by initGL and never deleted.
extern GLuint fb, rb, tx, vbo, ibo, lines_ibo, hmap, atanmap, logo, glyphs, grid;
extern GLuint ripple_pr, blue_pr, mesh_pr, preview_pr, text_pr;
// The vertex paths' programs, 0 where they do not build.
extern GLuint fetch_pr, feedback_pr;
// The height field's texel format: 32-bit floats, or 8 bits a channel when the
// renderer cannot draw into float colour targets.
extern bool float_target;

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
