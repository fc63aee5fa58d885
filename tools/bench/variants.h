// The four frames the benchmark compares. Each is a display callback that
// presents its frame and asks for the next one, as the system's own does.
#pragma once

#include <array>
#include <span>

struct Variant {
    const char *key;   // "a" .. "d"
    const char *name;
    void (*prepare)(); // once before a run of frames of this variant
    void (*frame)();   // the display callback
};

// Makes the objects of (c) and (d); needs initGL's objects. Returns false with
// a message when the vertex texture fetch program does not link.
bool setup_variants(const char *logo_path);

const std::array<Variant, 4> &variants();

// Median milliseconds of (c)'s field computation alone, in the current state.
double time_cpu_field();

// The texels (x, y, z, w) of the last frame of (c).
std::span<const float> cpu_field_texels();

// (a) with a glFinish after each of its passes, for the time of each.
enum SplitPass { kFieldDraw, kReadback, kPreview, kMesh, kHelpAndSwap, kSplitPasses };
extern const std::array<const char *, kSplitPasses> kSplitPassNames;
void frame_split();
const std::array<double, kSplitPasses> &last_split_seconds();
