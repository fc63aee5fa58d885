// Benchmark statistics: summaries of frame times and the comparison of two pictures.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct Summary {
    double median = 0, p25 = 0, p75 = 0, min = 0, max = 0;
    size_t count = 0;
};
Summary summarize(std::vector<double> samples);

// Two RGB pictures of the same size, compared channel by channel in 0..255.
struct PictureDiff {
    int max_diff = 0; // largest channel difference anywhere
    size_t over = 0;  // pixels whose largest channel difference exceeds the tolerance
    size_t pixels = 0;
    double share_over() const { return pixels ? static_cast<double>(over) / static_cast<double>(pixels) : 0.0; }
};
PictureDiff compare_pictures(std::span<const uint8_t> a, std::span<const uint8_t> b, int tolerance);
