// The Vulkan renderer's words for the data path's stages (Renderer::data_path_words).
#pragma once

#include "core/datapath.h"

DataPathWords vulkan_data_path_words();
