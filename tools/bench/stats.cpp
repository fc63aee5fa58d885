// Benchmark statistics.
#include "tools/bench/stats.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// Linear interpolation between closest ranks, on sorted samples.
double quantile(const std::vector<double> &sorted, double q)
{
    // Needs at least one sample, as size() - 1 would wrap round on an empty vector. Four samples
    // and q = 0.25 give pos 0.75, three quarters of the way from sorted[0] to sorted[1].
    const double pos = q * static_cast<double>(sorted.size() - 1);
    const size_t lo = static_cast<size_t>(pos);
    const size_t hi = std::min(lo + 1, sorted.size() - 1);
    return sorted[lo] + (sorted[hi] - sorted[lo]) * (pos - static_cast<double>(lo));
}
} // namespace

Summary summarize(std::vector<double> samples)
{
    Summary s;
    // No samples leave every figure at zero, and quantile is not reached.
    if (samples.empty())
        return s;
    std::sort(samples.begin(), samples.end());
    s.count = samples.size();
    s.median = quantile(samples, 0.5);
    s.p25 = quantile(samples, 0.25);
    s.p75 = quantile(samples, 0.75);
    s.min = samples.front();
    s.max = samples.back();
    return s;
}

PictureDiff compare_pictures(std::span<const uint8_t> a, std::span<const uint8_t> b, int tolerance)
{
    PictureDiff d;
    const size_t n = std::min(a.size(), b.size()) / 3;
    d.pixels = n;
    for (size_t i = 0; i < n; ++i) {
        int m = 0;
        for (size_t k = 0; k < 3; ++k)
            m = std::max(m, std::abs(int{a[3 * i + k]} - int{b[3 * i + k]}));
        d.max_diff = std::max(d.max_diff, m);
        if (m > tolerance)
            ++d.over;
    }
    // Pictures of different sizes count as wholly different: share_over() gives 1, even when one
    // is empty, since pixels is then at least 1.
    if (a.size() != b.size())
        d.over = d.pixels = std::max(d.pixels, size_t{1});
    return d;
}
