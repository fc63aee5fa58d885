// The ripple program's parameters: one struct, laid out as WGSL lays out a
// uniform struct, from which the GLSL uniforms and the WGSL struct are written.
#pragma once

#include "core/uniform_block.h"

#include <array>
#include <cstddef>

// What every program computing the field reads, as it is uploaded. A struct of
// floats and vec4s: WebGPU takes its bytes as they are.
struct alignas(16) RippleParams {
    std::array<float, 4> centers{}; // x1, y1, x2, y2
    float ripple_freq = 0.0f;
    float ripple_scale = 0.0f;
    float ripple_xlate = 0.0f;
    float logo_scale = 0.0f;
    float twirl_angle = 0.0f;
    float fieldsize = 0.0f;
    float rings = 0.0f; // 0 or 1: a uniform buffer holds no bool
};

// When a GL program takes the uniform: every frame, from every field program;
// every frame, only from the programs that make the field one grid point at a
// time; or once, when the program is made. WebGPU writes them all every frame.
enum class ParamUpload { frame, point_frame, once };

struct RippleParam {
    const char *name; // the uniform's, as the variable it comes from is called
    UniformKind kind;
    ParamUpload upload;
    size_t offset;
};

// In the struct's order, which is the upload's.
inline constexpr auto kRippleParams = std::to_array<RippleParam>({
    {"centers", UniformKind::vec4, ParamUpload::frame, offsetof(RippleParams, centers)},
    {"ripple_freq", UniformKind::scalar, ParamUpload::frame, offsetof(RippleParams, ripple_freq)},
    {"ripple_scale", UniformKind::scalar, ParamUpload::frame, offsetof(RippleParams, ripple_scale)},
    {"ripple_xlate", UniformKind::scalar, ParamUpload::frame, offsetof(RippleParams, ripple_xlate)},
    {"logo_scale", UniformKind::scalar, ParamUpload::frame, offsetof(RippleParams, logo_scale)},
    {"twirl_angle", UniformKind::scalar, ParamUpload::frame, offsetof(RippleParams, twirl_angle)},
    {"fieldsize", UniformKind::scalar, ParamUpload::once, offsetof(RippleParams, fieldsize)},
    {"rings", UniformKind::flag, ParamUpload::point_frame, offsetof(RippleParams, rings)},
});

static_assert(laid_out_as_wgsl(kRippleParams, sizeof(RippleParams)),
              "kRippleParams: a member out of the struct's order, or the struct off WGSL's layout");

// The value of one parameter: four floats for a vec4, else one.
inline const float *param_values(const RippleParams &p, const RippleParam &param) { return member_values(p, param); }
inline float *param_values(RippleParams &p, const RippleParam &param) { return member_values(p, param); }

// The GLSL declarations and the WGSL struct Ripple.
template <class Out> constexpr void write_ripple_uniforms_glsl(Out &out) { write_glsl_uniforms(out, kRippleParams); }
template <class Out> constexpr void write_ripple_struct_wgsl(Out &out)
{
    write_wgsl_struct(out, "Ripple", kRippleParams);
}
