// What the OpenGL bench reads of the GL renderer that its Renderer does not
// hand out: the field in its vertex buffer, and the processor's part of the
// cpu ways alone with the workers that run it.
#pragma once

#include "core/frame.h"

#include <vector>

// The x, y, z, w of every point in the vertex buffer, as the last field pass left them.
void read_field_vertices(std::vector<float> &out);

// The processor's part of cpu on one core and of cpu-threads on its workers,
// into their scratch; nothing is uploaded.
void compute_cpu_field_alone(const FieldPlan &field);
void compute_cpu_field_on_threads(const FieldPlan &field);
unsigned cpu_field_workers();
// Joins cpu-threads' workers; the process's exit does it at the latest.
void stop_cpu_field_workers();
