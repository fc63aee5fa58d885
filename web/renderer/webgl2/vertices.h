// The WebGL 2 renderer's ways to make the field's vertices besides the
// readback: on the processor, by transform feedback, and the ripple pass alone
// for the mesh's vertex texture fetch.
#pragma once

#include "core/frame.h"
#include "core/vertices.h"
#include "web/renderer/webgl2/objects.h"
#include "web/renderer/webgl2/path_needs.h"

#include <string>

// The grid's points, the feedback program, the rings' depth target and the
// processor's field; after make_field_objects. A program that does not build
// leaves its path out of runnable_paths, after its log.
void make_path_objects(Webgl2Objects &gl);
// The paths this renderer runs, among those WebGL 2 has.
VertexPathSet runnable_paths(const Webgl2Objects &gl);
// "V skips what this page cannot run: cpu-threads needs ..., compute needs ...":
// the paths left out of runnable_paths and why.
std::string vertex_path_skips(const Webgl2Objects &gl);
// Why p does not run here; empty when it does.
std::string path_line(const Webgl2Objects &gl, VertexPath p);

// The plan's path's field pass: the field into vbo, or for vertex-fetch into
// tx alone, and tx for the preview; nothing is bound on return. The
// milliseconds the processor spent on it (the cpu path's field), 0 for the others.
double make_field(Webgl2Objects &gl, const FieldPlan &field);
