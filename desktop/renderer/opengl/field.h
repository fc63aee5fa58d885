// The height-field pass of the OpenGL 2 renderer: the offscreen target the
// ripple program and the rings draw into, the twirl angle map and the logo it
// samples, and the readback of the target into vbo.
#pragma once

#include "core/frame.h"
#include "core/png_decode.h"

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
template <typename StatusQuery> TargetFormat complete_target(GLint internal_format, StatusQuery &&status_of)
{
    for (int pass = 0; pass < 2; ++pass) {
        const GLenum status = status_of(internal_format);
        switch (completeness_step(pass, status, internal_format)) {
        case FormatStep::next_pass: break;
        case FormatStep::fall_back_to_rgba8: internal_format = GL_RGBA8; break;
        case FormatStep::fail: return {false, internal_format, fbo_status_message(status)};
        }
    }
    return {true, internal_format, {}};
}

// Empty when the renderer can hold the field of gl2().n, else the line
// that says why not.
std::string field_limits_problem();

// Creates fb, rb and tx. False with the line that says why in `why` when no
// format completes the target.
bool setup_heightfield_target(std::string &why);

// After the field's objects are made: the line that says the GL ran out of
// memory for them, else empty.
std::string field_memory_problem();

// Creates vbo, the pixel-pack target of the readback and the mesh's vertex array.
void setup_transfer_buffer();

// The shader texts of the ripple program and of the rings.
extern const char *const ripplevs;
extern const std::string ripplefs;
extern const std::string bluefs;

// The ripple program, linked, with its constant uniforms set.
void setup_ripple_program();
// The three torus display lists, and the program that stamps them.
void setup_ring_lists();
void setup_rings_program();
// atanmap, made on texture unit 1 and left unbound; unit 0 is active again afterwards.
void setup_angle_map();
// The textures every field program samples, bound (or back to none): the logo
// on unit 0, the angle map on unit 1; unit 0 is active after.
void bind_field_textures(bool on);
// The 2-D texture of `img`, decoded from the file `path`, left unbound. When
// the image has an error or the renderer cannot hold it, prints one line
// naming the file and returns 0, making no texture.
GLuint load_texture(const DecodedImage &img, const char *path);

// The ripple quad into the bound target, with the plan's uniforms.
void draw_ripples(const FieldPlan &field);
// The rings at the plan's transforms, stamped into the bound target's blue.
void draw_rings(const FieldPlan &field);

// The per-frame height-field pass, draw then read.
void renderheightfield(const FieldPlan &field);
// Its two halves: ripples and rings into tx; the readback of tx into vbo. Each
// binds fb for itself and leaves the window's framebuffer bound.
void draw_heightfield(const FieldPlan &field);
void read_heightfield(const FieldPlan &field);
