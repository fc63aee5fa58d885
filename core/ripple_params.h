// The ripple program's parameters: one struct, laid out as WGSL lays out a
// uniform struct, from which the GLSL uniforms and the WGSL struct are written.
#pragma once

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

enum class ParamKind {
    vec4,
    scalar,
    flag, // a bool uniform in GLSL, a 0 or 1 f32 in WGSL
};

// When a GL program takes the uniform: every frame, from every field program;
// every frame, only from the programs that make the field one grid point at a
// time; or once, when the program is made. WebGPU writes them all every frame.
enum class ParamUpload { frame, point_frame, once };

struct RippleParam {
    const char *name; // the uniform's, as the variable it comes from is called
    ParamKind kind;
    ParamUpload upload;
    size_t offset;
};

// In the struct's order, which is the upload's.
inline constexpr auto kRippleParams = std::to_array<RippleParam>({
    {"centers", ParamKind::vec4, ParamUpload::frame, offsetof(RippleParams, centers)},
    {"ripple_freq", ParamKind::scalar, ParamUpload::frame, offsetof(RippleParams, ripple_freq)},
    {"ripple_scale", ParamKind::scalar, ParamUpload::frame, offsetof(RippleParams, ripple_scale)},
    {"ripple_xlate", ParamKind::scalar, ParamUpload::frame, offsetof(RippleParams, ripple_xlate)},
    {"logo_scale", ParamKind::scalar, ParamUpload::frame, offsetof(RippleParams, logo_scale)},
    {"twirl_angle", ParamKind::scalar, ParamUpload::frame, offsetof(RippleParams, twirl_angle)},
    {"fieldsize", ParamKind::scalar, ParamUpload::once, offsetof(RippleParams, fieldsize)},
    {"rings", ParamKind::flag, ParamUpload::point_frame, offsetof(RippleParams, rings)},
});

// WGSL's layout of a uniform struct: each member at the next multiple of its
// alignment, the whole a multiple of the largest alignment.
constexpr size_t wgsl_align(ParamKind k) { return k == ParamKind::vec4 ? 4 * sizeof(float) : sizeof(float); }
constexpr size_t wgsl_size(ParamKind k) { return k == ParamKind::vec4 ? 4 * sizeof(float) : sizeof(float); }

struct WgslLayout {
    std::array<size_t, kRippleParams.size()> offsets{};
    size_t size = 0;
};
constexpr WgslLayout wgsl_layout()
{
    WgslLayout l;
    size_t end = 0, align = 1;
    for (size_t i = 0; i < kRippleParams.size(); ++i) {
        const size_t a = wgsl_align(kRippleParams[i].kind);
        l.offsets[i] = (end + a - 1) / a * a;
        end = l.offsets[i] + wgsl_size(kRippleParams[i].kind);
        align = a > align ? a : align;
    }
    l.size = (end + align - 1) / align * align;
    return l;
}

constexpr bool params_laid_out_as_wgsl()
{
    const WgslLayout l = wgsl_layout();
    for (size_t i = 0; i < kRippleParams.size(); ++i)
        if (kRippleParams[i].offset != l.offsets[i])
            return false;
    return true;
}
static_assert(params_laid_out_as_wgsl(), "kRippleParams: a member out of the struct's order or off WGSL's layout");
static_assert(sizeof(RippleParams) == wgsl_layout().size, "RippleParams: not the size of its WGSL struct");

// The value of one parameter: four floats for a vec4, else one.
inline const float *param_values(const RippleParams &p, const RippleParam &param)
{
    return reinterpret_cast<const float *>(reinterpret_cast<const unsigned char *>(&p) + param.offset);
}
inline float *param_values(RippleParams &p, const RippleParam &param)
{
    return reinterpret_cast<float *>(reinterpret_cast<unsigned char *>(&p) + param.offset);
}

// The parameter of that name; a name of none does not compile.
consteval const RippleParam &ripple_param(const char *name)
{
    for (const RippleParam &p : kRippleParams) {
        size_t i = 0;
        while (p.name[i] != 0 && p.name[i] == name[i])
            ++i;
        if (p.name[i] == name[i])
            return p;
    }
    throw "no such ripple parameter";
}

// Text built at compile time, so that the shader texts made from it are ready
// before any other file's start-up code reads them.
struct TextLength {
    size_t n = 0;
    constexpr void put(const char *s)
    {
        while (*s++)
            ++n;
    }
};
template <size_t N> struct Text {
    std::array<char, N + 1> text{};
    size_t n = 0;
    constexpr void put(const char *s)
    {
        while (*s)
            text[n++] = *s++;
    }
};
template <class Write> constexpr size_t text_length(Write write)
{
    TextLength l;
    write(l);
    return l.n;
}
template <size_t N, class Write> constexpr Text<N> make_text(Write write)
{
    Text<N> t;
    write(t);
    return t;
}

// The GLSL declarations: "uniform vec4 centers;" and so on, one a line.
template <class Out> constexpr void write_ripple_uniforms_glsl(Out &out)
{
    for (const RippleParam &p : kRippleParams) {
        out.put(p.kind == ParamKind::vec4   ? "uniform vec4 "
                : p.kind == ParamKind::flag ? "uniform bool "
                                            : "uniform float ");
        out.put(p.name);
        out.put(";\n");
    }
}

// The WGSL struct Ripple, its members the struct's in its order.
template <class Out> constexpr void write_ripple_struct_wgsl(Out &out)
{
    out.put("struct Ripple {\n");
    for (const RippleParam &p : kRippleParams) {
        out.put("    ");
        out.put(p.name);
        out.put(p.kind == ParamKind::vec4 ? ": vec4f,\n" : ": f32,\n");
    }
    out.put("}\n");
}
