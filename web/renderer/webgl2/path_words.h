// The WebGL 2 renderer's words for the data path's stages (Renderer::data_path_words).
#pragma once

#include "core/datapath.h"

// For a field target of floats, or of bytes.
DataPathWords webgl2_data_path_words(bool float_target);
