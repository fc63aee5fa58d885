// Demo state that every front end shares: the tunables, switches, ripple
// centres and window size, under the names the whole program uses.
#pragma once

#include <array>

// Tunables, written only by the key steps and clamped there.
extern float ripple_freq;  // 0 .. 50
extern float ripple_scale; // 0 .. 0.45
extern float logo_scale;   // 0 .. 0.5
extern float twirl_angle;  // -30 .. 30, radians at the middle of the field
extern float tilt;         // -90 .. -40, degrees

// Display switches, 0 or 1, flipped by the key steps.
extern int help;
extern int showmesh;
extern int rings;
extern int wireframe;
extern int fullscreen;

// Ripple centres (x1, y1, x2, y2) in the unit square; written by the pointer drag.
extern std::array<float, 4> center;
// 0 while no centre is held, else the centre being dragged (1 or 2).
extern int click;

// Window size in pixels, written only by the reshape callback.
extern int winwide;
extern int winhigh;

// The height field is fieldsize by fieldsize points everywhere (--grid, 128 by
// default); set once before the renderer's objects are made, never changed after.
extern int fieldsize;
// The default size; the web page's field is always this size.
constexpr int kFieldSize = 128;
