// The page's height-field pass: target, ripple program, angle map, logo, rings
// and the readback into vbo.
#pragma once

#include "core/frame.h"

#include <GLES3/gl3.h>
#include <string>

// Makes the target (a float one when `float_ok`, which may still fall back to
// 8 bits), vbo, both programs, the ring buffers, the angle map and the logo.
// False with the line that says why in `why` when no format completes the target.
bool setup_heightfield(bool float_ok, std::string &why);
GLuint load_logo(const char *path);
// Ripples and rings into tx, then the readback into vbo; it returns with the
// default framebuffer bound.
void renderheightfield(const FieldPlan &field);
// Ripples and rings into tx, leaving fb bound.
void draw_heightfield(const FieldPlan &field);
void read_heightfield(const FieldPlan &field);
// The rings' depth-tested pass into the bound target, its viewport set.
void draw_rings(const FieldPlan &field);
// The angle map on unit 1, the logo on unit 0, and `program` in use with this
// frame's centres and ripple uniforms; end_ripple_inputs unbinds them.
void use_ripple_inputs(GLuint program, const FieldPlan &field);
void end_ripple_inputs();
// The quad over 0..1 x 0..1 as vertex attribute 0.
void draw_unit_quad();
