// What the page's tests read of the WebGPU renderer, built only into the
// tests' page: what holds the field its last field pass made.
#pragma once

#include "core/vertices.h"

// After a field pass of `path`: `out` gets what holds its field (0 and vbo, or
// 1 and tx for vertex-fetch), n and vbo's row in bytes, for the binding's probe to read.
void webgpu_field_holder(VertexPath path, int *out);
