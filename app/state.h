// Program-wide demo state: the tunables, switches, window size, renderer facts
// and graphics-object names that every part of Ondalix shares.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <cstdint>

// Tunables, written only by the keyboard handlers and clamped there.
extern float ripple_freq;  // 0 .. 50
extern float ripple_scale; // 0 .. 0.45
extern float logo_scale;   // 0 .. 0.5
extern float twirl_angle;  // -30 .. 30, radians at the middle of the field
extern float tilt;         // -90 .. -40, degrees

// Display switches, 0 or 1, flipped by the keyboard handler.
extern int help;
extern int showmesh;
extern int rings;
extern int wireframe;
extern int fullscreen;

// Ripple centres (x1, y1, x2, y2) in the unit square; written by the drag handler.
extern std::array<float, 4> center;
// 0 while no centre is held, else the centre being dragged (1 or 2).
extern int click;

// Window size in pixels, written only by reshapeGLUT.
extern int winwide;
extern int winhigh;

// Renderer facts, filled once by the capability check.
struct ExtensionRow {
    const char *name;
    float version;     // core version that implies the feature; 0: only the name counts
    uint8_t supported; // result of the check
};
constexpr int kExtensionRows = 9;
extern float glCoreVersion;
extern std::array<ExtensionRow, kExtensionRows> extension;
// The float flag: the last row of the table.
bool float_formats();

// Graphics objects, made once during initGL and never deleted.
extern GLuint fb, rb, tx, vbo, ibo, hmap, atanmap, logo;
extern GLhandleARB ripple_vs, ripple_fs, ripple_pr;
extern GLhandleARB blue_fs, blue_pr;
extern std::array<GLuint, 3> dlist;

// The height field is 128 by 128 everywhere.
constexpr int kFieldSize = 128;
// The height field is fieldsize by fieldsize points everywhere (--grid, 128 by
// default); set once before initGL and never changed.
extern int fieldsize;
