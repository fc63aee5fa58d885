// The bench's kinds on the Vulkan renderer (--api vulkan): each way's frame, the
// floor and the clear-and-present frame, on a window of the bench's own, timed
// as the OpenGL bench times its own, into vulkan-results.csv (the OpenGL
// bench's columns), vulkan-fields.csv, vulkan-present.csv and, for the
// configurations left out, vulkan-skipped.txt, beside its figures.
#pragma once

#include <string>
#include <vector>

struct BenchConfig {
    int w, h, rings;
};

// The exit status as the OpenGL bench gives it: 0 when every picture agrees
// with (a)'s, 1 when nothing could be measured, 3 when pictures disagree.
int run_vulkan_bench(int grid, const std::vector<BenchConfig> &configs, int rounds, int frames, int warmup,
                     const std::string &out);
