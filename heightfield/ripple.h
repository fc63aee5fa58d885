// Ripple program: the shaders that compute the height field, their one-time
// set-up, the ripple phase and the per-frame ripple pass.
#pragma once

#include "common/animation.h"

#include <string>

extern const char *const ripplevs;
extern const std::string ripplefs;

float current_ripple_phase();
void set_ripple_phase(float phase);
void step_ripple_phase();

void setup_ripple_program();
void draw_ripples();
