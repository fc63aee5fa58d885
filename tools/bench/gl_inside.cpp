// The few reads of the GL renderer's insides that the bench's figures need and
// no Renderer member gives: kept here, so that the rest of the bench reaches
// the renderer through its Renderer alone.
#include "tools/bench/gl_inside.h"

#include "desktop/renderer/opengl/field.h"
#include "desktop/renderer/opengl/objects.h"
#include "desktop/renderer/opengl/vertices.h"

void read_field_vertices(std::vector<float> &out)
{
    const GLsizeiptr bytes = field_bytes(gl2().n);
    out.resize(static_cast<size_t>(bytes) / sizeof(float));
    glBindBuffer(GL_ARRAY_BUFFER, gl2().vbo);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, bytes, out.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void compute_cpu_field_alone(const FieldPlan &field) { compute_cpu_field_once(field); }
void compute_cpu_field_on_threads(const FieldPlan &field) { compute_cpu_field_threads(field); }
unsigned cpu_field_workers() { return cpu_field_threads(); }
void stop_cpu_field_workers() { stop_vertex_paths(); }
