// Twirl angle map texture, uploaded from the shared angle values.
#pragma once

#include "common/anglemap.h"

// Makes atanmap on texture unit 1; unit 0 is active again afterwards.
void setup_angle_map();
