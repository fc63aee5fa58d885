// The page's ways to make the field's vertices besides the readback: on the
// processor, by transform feedback, and the ripple pass alone for the mesh's
// vertex texture fetch.
#pragma once

#include "core/frame.h"
#include "core/vertices.h"

#include <string>

// The grid's points, the feedback program, the rings' depth target and the
// processor's field; after setup_heightfield. A program that does not build
// leaves its path out of runnable_paths, after its log.
void setup_paths();
// The paths this renderer runs, among those WebGL 2 has.
VertexPathSet runnable_paths();
// "V skips what this page cannot run: cpu-threads needs ..., compute needs ...":
// the paths left out of runnable_paths and why.
std::string vertex_path_skips();

// The plan's path's field pass: the field into vbo, or for vertex-fetch into
// tx alone, and tx for the preview; it returns with the default framebuffer bound.
void make_field(const FieldPlan &field);
