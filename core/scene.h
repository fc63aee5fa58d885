// The scene's numbers and shared shader texts, written once for every renderer
// and tool: colours, fog, projection, the transforms of the mesh and the rings,
// the tori, the layouts of the preview and the help, the window's size.
#pragma once

#include "core/state.h"

#include <array>

// The logo's file in the resource directory.
constexpr const char *kLogoFile = "logo.png";

// The window at start, and after full screen.
constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;

// Background and fog: one slate blue, so the far mesh fades into the background.
constexpr std::array<float, 4> kClearColor = {0.3f, 0.4f, 0.5f, 1.0f};
// Linear fog over the eye distance.
constexpr float kFogStart = 2.0f;
constexpr float kFogEnd = 5.5f;

// The perspective of the mesh and the rings: vertical field of view in degrees,
// near and far planes.
constexpr double kFieldOfView = 60.0;
constexpr double kNearPlane = 0.8;
constexpr double kFarPlane = 8.0;

// The mesh: moved back and down, tilted by demo.tilt about x, stretched to 3 by 3
// and centred, in that order of the matrix products.
constexpr std::array<float, 3> kMeshOffset = {0.0f, -0.75f, -3.5f};
constexpr std::array<float, 3> kMeshScale = {3.0f, 3.0f, 1.0f};
constexpr std::array<float, 3> kMeshCentre = {-0.5f, -0.5f, 0.0f};
// The height ramp: white at height 0 and below, blue at 1 and above.
constexpr std::array<unsigned char, 6> kRampTexels = {255, 255, 255, 0, 0, 255};

// The rings: three tori about the z axis, each tumbling inside the one before it.
struct Torus {
    double inner, outer;
    int sides, segments;
};
constexpr std::array<Torus, 3> kTori = {{{0.09, 0.9, 40, 50}, {0.09, 0.65, 30, 40}, {0.09, 0.4, 20, 30}}};
constexpr std::array<float, 3> kRingsOffset = {0.0f, 0.0f, -5.5f};
constexpr float kRingsScale = 2.5f;
// Before ring i is drawn: a turn of rot1 times `rot1_times` about `axis1`, then
// of rot2 times `rot2_times` about `axis2`.
struct RingTurn {
    float rot1_times;
    std::array<float, 3> axis1;
    float rot2_times;
    std::array<float, 3> axis2;
};
constexpr std::array<RingTurn, 3> kRingTurns = {{{1.0f, {0.0f, 1.0f, 1.0f}, 1.0f, {1.0f, 0.0f, 0.0f}},
                                                 {1.5f, {-1.0f, 1.0f, 0.0f}, 1.5f, {0.0f, 0.0f, 1.0f}},
                                                 {2.0f, {-1.0f, 0.0f, 1.0f}, 2.0f, {0.0f, 1.0f, 0.0f}}}};

// GLSL text, in the subset GLSL 1.10 and ES 3.00 share, defining
//   float ring_height(float depth)
// the height a ring stamps into the field at window depth `depth`. An ES shader
// declares its float precision before this text.
extern const char *const ring_stamp_glsl;
// The same height in single precision, for a field made on the processor.
constexpr float ring_height(float depth) { return ((1.0f - depth) + 0.02f) * 4.0f; }

// The preview: a square of kPreviewSide pixels whose middle sits at
// kPreviewAt[0] of the window's width from the left and kPreviewAt[1] of its
// height from the bottom.
constexpr double kPreviewSide = 256.0;
constexpr std::array<double, 2> kPreviewAt = {0.5, 0.7};
// A press this near a ripple centre, in preview pixels each way, picks it.
constexpr int kPickReach = 19;

// The help: its lines from 10 pixels off the top-left corner, 13 pixels apart, in green.
constexpr int kHelpLeft = 10;
constexpr int kHelpTop = 10;
constexpr int kHelpLineHeight = 13;
constexpr std::array<float, 3> kHelpColor = {0.2f, 1.0f, 0.2f};
// The vertex path's status line, in the help's font and colour: its baseline
// this high over the bottom edge, from kHelpLeft.
constexpr int kStatusBaseline = 10;
// On the page the status line lies on a box kStatusBoxMargin pixels past its
// cells, the background's colour darkened to a third at 0.8 alpha: its green
// then reads over any mesh, at more than 6 to 1 over white.
constexpr int kStatusBoxMargin = 3;
constexpr std::array<float, 4> kStatusBoxColor = {kClearColor[0] / 3.0f, kClearColor[1] / 3.0f, kClearColor[2] / 3.0f,
                                                  0.8f};
