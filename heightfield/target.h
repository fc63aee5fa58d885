// Height-field target and readback: the offscreen framebuffer the ripples are
// rendered into, and the buffer its pixels are read into for the mesh.
#pragma once

#include <epoxy/gl.h>

// Byte size of one readback of the whole 128 x 128 target as four floats a texel.
constexpr GLsizeiptr kFieldBytes = 128 * 128 * 4 * 4;

// One decision of the two-pass completeness loop.
enum class FormatStep { next_pass, fall_back_to_rgba8, fail };
FormatStep completeness_step(int pass, GLenum status, GLint internal_format);

// "Error, FBO status %04x" for a status that no format completes.
void fbo_status_message(char *out, int size, GLenum status);

// Creates fb, rb and tx. Returns false (after printing the message) when no
// format completes the target.
bool setup_heightfield_target();

// Creates vbo, the pixel-pack target of the readback and the mesh's vertex array.
void setup_transfer_buffer();

// The per-frame height-field pass; returns with fb still bound.
void renderheightfield();
