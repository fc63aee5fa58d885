// The renderer's six ways to make a frame's vertices, each a field pass (the
// field into vbo, and tx for the preview) and a mesh pass, drawn from the plan.
#pragma once

#include "core/cpu_field.h"
#include "core/frame.h"
#include "core/vertices.h"

#include <string>

// What the renderer needs for each way, in V's order.
extern const PathNeedsTable kOpenglPathNeeds;

// After the objects are made: which paths this renderer runs, and why not the others.
void check_vertex_paths();
VertexPathSet runnable_vertex_paths();
// Whether the field's target was made in 8 bits a channel, by the GL's word for it.
bool target_is_8bit();
// Empty when the renderer runs `p`, else the one line that says why not.
const std::string &vertex_path_problem(VertexPath p);
// "V skips what this renderer cannot run: " and those lines, joined by "; ",
// when the renderer runs fewer than all six; else empty.
std::string vertex_path_skips();

// Makes p's objects the first time it is asked; false with the line that says
// why when they cannot be made.
bool setup_vertex_path(VertexPath p, std::string &why);
// Stops cpu-threads' workers; the process's exit does it at the latest.
void stop_vertex_paths();

// A path's passes: the processor's part of the field pass (cpu and cpu-threads,
// else none), the GL's part, and the mesh.
struct FramePasses {
    void (*processor)(const FieldPlan &field);
    void (*field)(const FieldPlan &field);
    void (*mesh)(const FramePlan &plan);
};
FramePasses vertex_path_passes(VertexPath p);

// The processor's part of cpu and cpu-threads alone, into their scratch, for
// the bench's times of it.
void compute_cpu_field_once(const FieldPlan &field);
void compute_cpu_field_threads(const FieldPlan &field);
unsigned cpu_field_threads();

// The shader texts of the paths as the renderer compiles them: the mesh's
// vertex stage of vertex-fetch, the vertex stage of feedback, the compute shader.
extern const char *const fetchvs;
std::string feedback_source();
std::string compute_source();
