// What the page's tests read of the WebGL 2 renderer, built only into the
// tests' page: the field its last field pass made.
#pragma once

#include "core/vertices.h"

// The field the mesh reads after a field pass of `path`, as n x n x 4 floats
// (k / 255 for the 8-bit target): vbo, or tx for vertex-fetch.
void webgl2_read_field(VertexPath path, float *out);
// Whether the field's target holds 32-bit floats.
bool webgl2_float_target();
