// Height-field target and readback: the offscreen framebuffer the ripples are
// rendered into, and the buffer its pixels are read into for the mesh.
#pragma once

#include <epoxy/gl.h>

#include <string>

// Byte size of one readback of the whole 128 x 128 target as four floats a texel.
constexpr GLsizeiptr kFieldBytes = 128 * 128 * 4 * 4;

// One decision of the two-pass completeness loop.
enum class FormatStep { next_pass, fall_back_to_rgba8, fail };
FormatStep completeness_step(int pass, GLenum status, GLint internal_format);

// "Error, FBO status %04x" for a status that no format completes.
std::string fbo_status_message(GLenum status);

struct TargetFormat {
    bool complete;
    GLint internal_format; // the format of the last pass
    std::string message;   // empty unless no format completes
};

// The two-pass completeness loop. `status_of(internal_format)` specifies the
// image in that format, attaches it and returns the framebuffer status. A
// complete pass 0 is still followed by pass 1, which checks the same image again.
template <typename StatusQuery>
TargetFormat complete_target(GLint internal_format, StatusQuery &&status_of)
{
    for (int pass = 0; pass < 2; ++pass) {
        const GLenum status = status_of(internal_format);
        switch (completeness_step(pass, status, internal_format)) {
        case FormatStep::next_pass:
            break;
        case FormatStep::fall_back_to_rgba8:
            internal_format = GL_RGBA8;
            break;
        case FormatStep::fail:
            return {false, internal_format, fbo_status_message(status)};
        }
    }
    return {true, internal_format, {}};
}

// Creates fb, rb and tx. Returns false (after printing the message) when no
// format completes the target.
bool setup_heightfield_target();

// Creates vbo, the pixel-pack target of the readback and the mesh's vertex array.
void setup_transfer_buffer();

// The per-frame height-field pass, draw then read; returns with fb still bound.
void renderheightfield();
// Its two halves: the phase step, ripples and rings into tx; the readback of tx into vbo.
void draw_heightfield();
void read_heightfield();
