// Height-field target and readback: the offscreen framebuffer the ripples are
// rendered into, and the buffer its pixels are read into for the mesh.
#pragma once

#include <epoxy/gl.h>

#include <string>

// Byte size of one readback of the whole n x n target as four floats a texel.
constexpr GLsizeiptr field_bytes(int n) { return static_cast<GLsizeiptr>(n) * n * 4 * 4; }

// The renderer's limits that the field's size must keep.
struct FieldLimits {
    GLint max_rectangle_texture; // GL_MAX_RECTANGLE_TEXTURE_SIZE
    GLint max_renderbuffer;      // GL_MAX_RENDERBUFFER_SIZE
    GLint max_viewport[2];       // GL_MAX_VIEWPORT_DIMS
};

// Empty when an n x n field fits the limits, else the line that says why not.
std::string field_limit_message(int n, const FieldLimits &limits);

// "Not enough memory ..." when the GL ran out of memory since the last check, else empty.
std::string out_of_memory_message(int n, bool out_of_memory);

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

// Checks the field's size against the renderer's limits. Returns false after
// printing the message when the renderer cannot hold it.
bool check_field_limits();

// Creates fb, rb and tx. Returns false (after printing the message) when no
// format completes the target.
bool setup_heightfield_target();

// After the field's objects are made: returns false after printing the message
// when the GL reported that it ran out of memory for them.
bool check_field_memory();

// Creates vbo, the pixel-pack target of the readback and the mesh's vertex array.
void setup_transfer_buffer();

// The per-frame height-field pass, draw then read; returns with fb still bound.
void renderheightfield();
// Its two halves: the phase step, ripples and rings into tx; the readback of tx into vbo.
void draw_heightfield();
void read_heightfield();
