// The kinds of frame the benchmark compares. Each kind is a way to make the
// vertices, drawn as the renderer's own frame (draw_frame), or the floor: the
// frame without its field pass, whose field was drawn once before.
#pragma once

#include "core/vertices.h"

#include <array>
#include <string>

struct Variant {
    const char *key; // "a" .. "g": the floor is (b), the paths' kinds come from kVertexWays
    const char *name;
    VertexPath path;  // the program's path whose passes these are
    bool keeps_field; // the floor: no field pass, the field of prepare() stays in tx and vbo
    bool own_part;    // the field pass makes the field, and is timed apart
    // Once before a run of frames of this kind, after the state's step.
    void prepare() const;
};

// The floor and one kind a path, in the order of their keys: (a) first.
constexpr size_t kVariants = kVertexPaths + 1;

// Prepares the renderer's paths; needs its objects. Returns false with a
// message when a program the renderer should run does not build. (e)'s
// worker threads are joined by stop_variants, at the latest when the process
// exits.
bool setup_variants();
void stop_variants();

const std::array<Variant, kVariants> &variants();

// Empty when the renderer runs variant i, else why it does not.
const std::string &variant_skipped(size_t i);

// Kind i as the display callback: the platform's display() for (a), the same
// step, frame and swap with the kind's passes for the others.
void show_kind(size_t i);
// Kind i's frame of the demo state as it stands, swapped; no step.
void draw_kind(size_t i);

// Median milliseconds of (c)'s field computation alone, in the current state,
// on one core and on all of them ((e)'s threads, cpu_field_workers of them).
double time_cpu_field();
double time_cpu_field_threads();

// Median milliseconds of each kind's own part of the frame (its field pass), timed to a
// wait for the device (the renderer's finish); -1 for the floor and for kinds
// the renderer does not run.
std::array<double, kVariants> time_fields();

// (a) with a wait for the device after each of its passes and after its
// present, for the time of each, as the display callback.
enum SplitPass { kField, kPreview, kMesh, kText, kPresent, kSplitPasses };
extern const std::array<const char *, kSplitPasses> kSplitPassNames;
void show_split();
// The clear-and-present frame (present.h) as the display callback.
void show_present();
const std::array<double, kSplitPasses> &last_split_seconds();
