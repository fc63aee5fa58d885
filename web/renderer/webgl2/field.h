// The WebGL 2 renderer's height-field pass: target, ripple program, angle map,
// logo, rings and the readback into vbo. Every function returns with no
// framebuffer, buffer, program or texture bound.
#pragma once

#include "core/frame.h"
#include "web/renderer/webgl2/objects.h"

#include <GLES3/gl3.h>
#include <string>

// The target (a float one when `float_ok`, which may still fall back to 8
// bits), vbo, both programs, the ring buffers, the angle map and the logo for
// gl.n and gl.logo_image. False with the line that says why in `why` when no
// format completes the target.
bool make_field_objects(Webgl2Objects &gl, bool float_ok, std::string &why);
// Ripples and rings into tx, then the readback into vbo.
void renderheightfield(const Webgl2Objects &gl, const FieldPlan &field);
// Ripples and rings into tx alone.
void draw_heightfield(const Webgl2Objects &gl, const FieldPlan &field);
void read_heightfield(const Webgl2Objects &gl, const FieldPlan &field);
// The rings' depth-tested pass into the bound target, its viewport set.
void draw_rings(const Webgl2Objects &gl, const FieldPlan &field);
// The angle map on unit 1, the logo on unit 0, and `program` in use with this
// frame's centres and ripple uniforms; end_ripple_inputs unbinds them.
void use_ripple_inputs(const Webgl2Objects &gl, GLuint program, const FieldPlan &field);
void end_ripple_inputs();
// The quad over 0..1 x 0..1 as vertex attribute 0.
void draw_unit_quad(const Webgl2Objects &gl);
