// The WebGPU renderer's words for the data path's stages (Renderer::data_path_words).
#pragma once

#include "core/datapath.h"

// For a vertex buffer whose rows hold `row_points` points: a copy from a
// texture into a buffer takes rows of a multiple of 256 bytes.
DataPathWords webgpu_data_path_words(int row_points);
