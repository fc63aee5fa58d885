// The renderer's six ways to make a frame's vertices, each a field pass (the
// field into vbo, and tx for the preview) and a mesh pass, and the status line
// that times them.
#pragma once

#include "core/cpu_field.h"
#include "core/vertices.h"
#include "desktop/renderer/renderer.h"

#include <string>

// After initGL: which paths this renderer runs, and why not the others.
void check_vertex_paths();
VertexPathSet runnable_vertex_paths();
// Empty when the renderer runs `p`, else the one line that says why not.
const std::string &vertex_path_problem(VertexPath p);
// "V skips what this renderer cannot run: " and those lines, joined by "; ",
// when the renderer runs fewer than all six; else empty.
std::string vertex_path_skips();

// Makes p's objects the first time it is asked; false after printing the
// line that says why when they cannot be made.
bool setup_vertex_path(VertexPath p);
// Stops cpu-threads' workers; the process's exit does it at the latest.
void stop_vertex_paths();

// p's passes, for render_frame.
FramePasses vertex_path_passes(VertexPath p);

// The frame of demo.vertices, its passes timed while the status line has been
// shown, and the status line itself while demo.status is on.
void render_vertex_path_frame();
// The status line as it is drawn now, and the medians it shows.
std::string vertex_status_text();
const PassTimes &vertex_pass_times();

// The processor's part of cpu and cpu-threads alone, into their scratch, for
// the bench's times of it.
void compute_cpu_field_once();
void compute_cpu_field_threads();
unsigned cpu_field_threads();

// The rings' triangles in object space, from their display lists; needs
// initGL's objects.
RingTriangles capture_ring_triangles();
