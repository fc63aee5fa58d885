// Height-field target set-up and the per-frame height-field pass.
#include "heightfield/target.h"

#include "app/projection.h"
#include "app/state.h"
#include "heightfield/rings.h"
#include "heightfield/ripple.h"

#include <algorithm>
#include <cstdio>

// Makes the offscreen target and the vertex buffer of the height field, and runs its pass each
// frame. The decisions and messages are functions of plain values, while the check and set-up
// functions around them ask the GL and print. A frame steps the phase, draws the ripples into fb,
// stamps the rings over them when they are on, and then copies the pixels into vbo. Set-up must
// therefore come before the first pass. Only an incomplete float target on pass 0 may fall back to
// RGBA8, so a second failure is final.
FormatStep completeness_step(int pass, GLenum status, GLint internal_format)
{
    if (status == GL_FRAMEBUFFER_COMPLETE_EXT)
        return FormatStep::next_pass;
    if (pass == 0 && internal_format == GL_RGBA32F_ARB)
        return FormatStep::fall_back_to_rgba8;
    return FormatStep::fail;
}

// An unsupported combination of attachments, for instance, reads "Error, FBO status 8cdd".
std::string fbo_status_message(GLenum status)
{
    char message[64];
    std::snprintf(message, sizeof message, "Error, FBO status %04x", static_cast<unsigned>(status));
    return message;
}

// Empty when the field fits; a side equal to a limit still does. Only the first limit exceeded is
// named: 4096 points against 8192 for textures and 2048 for renderbuffers reports the
// renderbuffer.
std::string field_limit_message(int n, const FieldLimits &limits)
{
    const struct {
        GLint limit;
        const char *what;
    } checks[] = {{limits.max_rectangle_texture, "rectangle texture"},
                  {limits.max_renderbuffer, "renderbuffer"},
                  {std::min(limits.max_viewport[0], limits.max_viewport[1]), "viewport"}};
    for (const auto &check : checks)
        if (n > check.limit) {
            char message[160];
            std::snprintf(message, sizeof message,
                          "The field of %d by %d points does not fit this renderer: its largest %s is %d by %d", n, n,
                          check.what, static_cast<int>(check.limit), static_cast<int>(check.limit));
            return message;
        }
    return {};
}

std::string out_of_memory_message(int n, bool out_of_memory)
{
    if (!out_of_memory)
        return {};
    char message[128];
    std::snprintf(message, sizeof message, "The renderer has not enough memory for the field of %d by %d points", n,
                  n);
    return message;
}

bool check_field_limits()
{
    FieldLimits limits{};
    glGetIntegerv(GL_MAX_RECTANGLE_TEXTURE_SIZE_ARB, &limits.max_rectangle_texture);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE_EXT, &limits.max_renderbuffer);
    // The GL writes two values here, width and height; the smaller one counts because the field is
    // square.
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, limits.max_viewport);
    const std::string message = field_limit_message(fieldsize, limits);
    if (!message.empty())
        std::puts(message.c_str());
    return message.empty();
}

// False only for lack of memory. Reading the flags clears them, so other errors raised earlier are
// dropped here and a later glGetError will not see them.
bool check_field_memory()
{
    // Every flag that is set, not only the first: an earlier error must not hide this one.
    bool out_of_memory = false;
    // The bound ends the loop even if the GL keeps reporting errors.
    for (int i = 0; i < 8; ++i) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR)
            break;
        out_of_memory = out_of_memory || error == GL_OUT_OF_MEMORY;
    }
    const std::string message = out_of_memory_message(fieldsize, out_of_memory);
    if (!message.empty())
        std::puts(message.c_str());
    return message.empty();
}

bool setup_heightfield_target()
{
    const GLint internal_format = float_formats() ? GL_RGBA32F_ARB : GL_RGBA8;
    const GLenum pixel_type = float_formats() ? GL_FLOAT : GL_UNSIGNED_BYTE;

    glGenFramebuffersEXT(1, &fb);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fb);

    glGenRenderbuffersEXT(1, &rb);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, rb);
    // The depth buffer serves the rings' depth test and has the colour texture's size, which EXT
    // framebuffer objects require of all attachments.
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT, fieldsize, fieldsize);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, rb);

    glGenTextures(1, &tx);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, tx);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // The pixel type stays that of the float flag after a fall-back: no data is passed.
    const TargetFormat format = complete_target(internal_format, [&](GLint candidate) {
        // Each candidate format gives the same texture new storage, so it is attached and checked
        // again every time.
        glTexImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, candidate, fieldsize, fieldsize, 0, GL_RGBA, pixel_type, nullptr);
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB, tx, 0);
        return glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    });
    // On lack of memory check_field_memory prints its own line and returns false, so the status
    // message is not printed as well.
    if (!format.complete) {
        // A texture image that could not be allocated leaves the target incomplete
        // too: memory is what the user must hear of then.
        if (check_field_memory())
            std::puts(format.message.c_str());
        return false;
    }

    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    return true;
}

void setup_transfer_buffer()
{
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // Null reserves the storage without filling it. read_heightfield writes four floats a point,
    // so 128 by 128 points need 262144 bytes.
    glBufferData(GL_ARRAY_BUFFER, field_bytes(fieldsize), nullptr, GL_STREAM_COPY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Leaves fb bound, which read_heightfield relies on to read from it.
void draw_heightfield()
{
    step_ripple_phase();

    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fb);
    reshape(fieldsize, fieldsize, 1);
    glLoadIdentity();

    // The ripples come first because they write whole colours; drawn after the rings they would
    // wipe out the stamped blue.
    draw_ripples();
    if (rings)
        draw_rings();
}

void read_heightfield()
{
    // The pixels go straight into the vertex buffer: the read is queued on the
    // GL's command stream, ahead of the mesh draw that fetches from it.
    glBindBuffer(GL_PIXEL_PACK_BUFFER_ARB, vbo);
    // With a pack buffer bound the null pointer is an offset of 0 into vbo. Asking for floats
    // keeps the buffer's layout the same for an RGBA8 target, whose values then arrive as 0..1.
    glReadPixels(0, 0, fieldsize, fieldsize, GL_RGBA, GL_FLOAT, nullptr);
    // Left bound, it would make any later glReadPixels take its memory pointer as an offset into
    // vbo.
    glBindBuffer(GL_PIXEL_PACK_BUFFER_ARB, 0);
}

void renderheightfield()
{
    draw_heightfield();
    read_heightfield();
}
