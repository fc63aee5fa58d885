// The frames the benchmark compares. Each is a display callback that presents
// its frame and asks for the next one, as the system's own does.
#pragma once

#include <array>
#include <span>
#include <string>

struct Variant {
    const char *key;   // "a" .. "g"
    const char *name;
    void (*prepare)(); // once before a run of frames of this variant
    void (*frame)();   // the display callback
    void (*field)();   // its own part of the frame, before the floor's; none for the floor
};

constexpr size_t kVariants = 7;

// Makes the objects of (c) to (g); needs initGL's objects. Returns false with
// a message when a program the renderer should run does not build.
bool setup_variants(const char *logo_path);

const std::array<Variant, kVariants> &variants();
// Joins (e)'s worker threads.
void stop_variants();

// Empty when the renderer runs variant i, else why it does not.
const std::string &variant_skipped(size_t i);

// Median milliseconds of (c)'s field computation alone, in the current state,
// on one core and on all of them ((e)'s threads).
double time_cpu_field();
double time_cpu_field_threads();

// Median milliseconds of each kind's own part of the frame, timed to a
// glFinish; -1 for the floor and for kinds the renderer does not run.
std::array<double, kVariants> time_fields();
unsigned cpu_field_threads();

// The texels (x, y, z, w) of the last frame of (c) or (e).
std::span<const float> cpu_field_texels();

// (a) with a glFinish after each of its passes, for the time of each.
enum SplitPass { kFieldDraw, kReadback, kPreview, kMesh, kHelpAndSwap, kSplitPasses };
extern const std::array<const char *, kSplitPasses> kSplitPassNames;
void frame_split();
const std::array<double, kSplitPasses> &last_split_seconds();
