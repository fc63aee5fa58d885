// Frames of the height field with a chosen demo state, read back for the tests
// to compare with the model.
#pragma once

#include "core/state.h"
#include "desktop/renderer/opengl/field.h"
#include "desktop/renderer/opengl/objects.h"
#include "desktop/renderer/opengl/renderer.h"
#include "tests/desktop/support/gl_helpers.h"
#include "tests/model/field.h"

#include <array>
#include <vector>

inline void set_state(const model::Field &f)
{
    demo.ripple_freq = static_cast<float>(f.freq);
    demo.ripple_scale = static_cast<float>(f.scale);
    demo.logo_scale = static_cast<float>(f.logo_scale);
    demo.twirl_angle = static_cast<float>(f.twirl);
    for (size_t i = 0; i < 4; ++i)
        demo.center[i] = static_cast<float>(f.centers[i]);
}

struct Frame {
    std::vector<std::array<float, 4>> texels;
    model::Field used; // the floats of the demo state and the phase this frame's step left
};

inline model::Field used_by_frame()
{
    model::Field used;
    used.freq = demo.ripple_freq;
    used.scale = demo.ripple_scale;
    used.logo_scale = demo.logo_scale;
    used.twirl = demo.twirl_angle;
    for (size_t i = 0; i < 4; ++i)
        used.centers[i] = demo.center[i];
    used.phase = demo.ripple_xlate;
    return used;
}

// Fills vbo with NaNs first, so that a texel the readback missed cannot pass.
inline Frame frame_with(const model::Field &f)
{
    set_state(f);
    std::vector<unsigned char> nan_bytes(static_cast<size_t>(field_bytes(demo.fieldsize)), 0xff);
    glBindBuffer(GL_ARRAY_BUFFER, gl2().vbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, field_bytes(demo.fieldsize), nan_bytes.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    run_frame();
    return {read_vbo(), used_by_frame()};
}

inline float texel_at(const Frame &frame, int c, int r, int k)
{
    return frame.texels[static_cast<size_t>(demo.fieldsize * r + c)][static_cast<size_t>(k)];
}

// The four objects as the GL holds them: the internal formats of tx and of the
// angle map, the map's values and the transfer buffer's size.
struct FieldObjects {
    GLint target_format = 0;
    GLint angle_format = 0;
    std::vector<float> angles =
        std::vector<float>(static_cast<size_t>(demo.fieldsize) * static_cast<size_t>(demo.fieldsize));
    GLint buffer_size = 0;
    GLint buffer_usage = 0;
};

inline FieldObjects read_field_objects()
{
    FieldObjects out;
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, gl2().tx);
    glGetTexLevelParameteriv(GL_TEXTURE_RECTANGLE_ARB, 0, GL_TEXTURE_INTERNAL_FORMAT, &out.target_format);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, gl2().atanmap);
    glGetTexLevelParameteriv(GL_TEXTURE_RECTANGLE_ARB, 0, GL_TEXTURE_INTERNAL_FORMAT, &out.angle_format);
    glGetTexImage(GL_TEXTURE_RECTANGLE_ARB, 0, GL_RED, GL_FLOAT, out.angles.data());
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
    glBindBuffer(GL_ARRAY_BUFFER, gl2().vbo);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &out.buffer_size);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_USAGE, &out.buffer_usage);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return out;
}
