// Program-wide demo state with its start values.
#include "app/state.h"

float ripple_freq = 30.0f;
float ripple_scale = 0.05f;
float logo_scale = 0.5f;
float twirl_angle = 0.0f;
float tilt = -60.0f;

int help = 1;
int showmesh = 1;
int rings = 0;
int wireframe = 0;
int fullscreen = 0;

std::array<float, 4> center = {0.0f, 0.0f, 0.0f, 0.0f}; // set to 0.5 by initGL
int click = 0;

int winwide = 800;
int winhigh = 600;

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

bool float_formats() { return extension[kExtensionRows - 1].supported != 0; }

GLuint fb = 0, rb = 0, tx = 0, vbo = 0, ibo = 0, hmap = 0, atanmap = 0, logo = 0;
GLhandleARB ripple_vs = 0, ripple_fs = 0, ripple_pr = 0;
GLhandleARB blue_fs = 0, blue_pr = 0;
std::array<GLuint, 3> dlist = {0, 0, 0};

int fieldsize = 128;
