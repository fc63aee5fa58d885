// Renderer facts and graphics-object names, with their start values.
#include "app/state.h"

// Holds the renderer's facts and the names of its graphics objects. The names start at 0, which
// OpenGL does not hand out for a generated object.
float glCoreVersion = 0.0f;
std::array<ExtensionRow, kExtensionRows> extension = {{
    {"GL_EXT_framebuffer_object", 0.0f, 0},
    {"GL_ARB_pixel_buffer_object", 2.1f, 0},
    {"GL_ARB_vertex_buffer_object", 1.5f, 0},
    {"GL_ARB_shader_objects", 2.0f, 0},
    {"GL_ARB_shading_language_100", 2.0f, 0},
    {"GL_ARB_vertex_shader", 2.0f, 0},
    {"GL_ARB_fragment_shader", 2.0f, 0},
    {"GL_ARB_texture_rectangle", 0.0f, 0},
    {"GL_APPLE_float_pixels", 0.0f, 0},
}};

// Depends on GL_APPLE_float_pixels being the last row: a row appended after it would change what
// this reports.
bool float_formats() { return extension[kExtensionRows - 1].supported != 0; }

GLuint fb = 0, rb = 0, tx = 0, vbo = 0, ibo = 0, hmap = 0, atanmap = 0, logo = 0;
GLhandleARB ripple_vs = 0, ripple_fs = 0, ripple_pr = 0;
GLhandleARB blue_fs = 0, blue_pr = 0;
std::array<GLuint, 3> dlist = {0, 0, 0};
