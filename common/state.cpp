// Shared demo state with its start values.
#include "common/state.h"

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

std::array<float, 4> center = {0.0f, 0.0f, 0.0f, 0.0f}; // set to 0.5 by the ripple program's set-up
int click = 0;

int fieldsize = kFieldSize;

int winwide = 800;
int winhigh = 600;
