// The demo state every front end shares: what the user changes and what
// animates, in one struct, under the names the whole program uses.
#pragma once

#include "core/vertices.h"

#include <array>

// The default field size.
constexpr int kFieldSize = 128;

// Where the preview and the mesh go: by the window's rules everywhere, or by the
// page's, which on a portrait screen put the preview below the key list and the
// mesh below the preview, widened to fit.
enum class ScreenLayout { window, page };

struct DemoState {
    // Tunables, written only by the key steps and clamped there.
    float ripple_freq = 30.0f;  // 0 .. 50
    float ripple_scale = 0.05f; // 0 .. 0.45
    float logo_scale = 0.5f;    // 0 .. 0.5
    float twirl_angle = 0.0f;   // -30 .. 30, radians at the middle of the field
    float tilt = -60.0f;        // -90 .. -40, degrees

    // Display switches, 0 or 1, flipped by the key steps.
    int help = 1;
    int showmesh = 1;
    int rings = 0;
    int wireframe = 0;
    int fullscreen = 0;
    int status = 0;   // the vertex path's status line, shown by V and --vertices, flipped by T
    int datapath = 0; // the current way's data path drawn with its costs, flipped by D
    int graph = 0;    // the graph of the passes' times, flipped by G

    // Ripple centres (x1, y1, x2, y2) in the unit square; written by the pointer drag.
    std::array<float, 4> center = {0.5f, 0.5f, 0.5f, 0.5f};
    // 0 while no centre is held, else the centre being dragged (1 or 2).
    int click = 0;

    // Window size in pixels, written only by the reshape callback.
    int winwide = 800;
    int winhigh = 600;

    // Set once at start by the front end.
    ScreenLayout layout = ScreenLayout::window;

    // The field is fieldsize by fieldsize points (--grid, ?grid=); set before the
    // renderer's objects are made, never changed after.
    int fieldsize = kFieldSize;

    // How the field's vertices are made this frame (--vertices, key V).
    VertexPath vertices = VertexPath::readback;

    // The animation, advanced by update_demo once a frame and only there.
    float ripple_xlate = 0.0f; // ripple phase
    float rot1 = 0.0f;         // ring angles, in degrees
    float rot2 = 0.0f;
};

// The one demo state of the running program.
extern DemoState demo;

// One frame's step, before the frame is drawn: the ripple phase always, the
// ring angles while the rings are on.
void update_demo(DemoState &state);
