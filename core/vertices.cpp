// Vertex path names, the cycle of key V and the status line's text.
#include "core/vertices.h"

#include <algorithm>
#include <cstdio>

namespace
{

constexpr std::array<const char *, kVertexPaths> kNames = {"readback",     "cpu",      "cpu-threads",
                                                           "vertex-fetch", "feedback", "compute"};

// Two decimals below a millisecond, one above: "0.32", "8.5", "11.5".
std::string milliseconds(double ms)
{
    char text[32];
    std::snprintf(text, sizeof text, ms < 1.0 ? "%.2f ms" : "%.1f ms", ms);
    return text;
}

} // namespace

const char *vertex_path_name(VertexPath p) { return kNames[static_cast<std::size_t>(p)]; }

std::optional<VertexPath> parse_vertex_path(std::string_view name)
{
    for (std::size_t i = 0; i < kVertexPaths; ++i)
        if (name == kNames[i])
            return static_cast<VertexPath>(i);
    return std::nullopt;
}

std::string vertex_path_names()
{
    std::string names;
    for (const char *name : kNames) {
        if (!names.empty())
            names += ", ";
        names += name;
    }
    return names;
}

VertexPath next_vertex_path(VertexPath current, VertexPathSet runnable)
{
    runnable |= path_bit(VertexPath::readback);
    for (std::size_t step = 1; step <= kVertexPaths; ++step) {
        const auto p = static_cast<VertexPath>((static_cast<std::size_t>(current) + step) % kVertexPaths);
        if (runnable & path_bit(p))
            return p;
    }
    return current;
}

bool query_brackets_pass(double query_ms, double finished_ms)
{
    return finished_ms < 1.0 || query_ms >= 0.25 * finished_ms;
}

void FrameTimes::add(double ms)
{
    samples_[next_] = ms;
    next_ = (next_ + 1) % kStatusFrames;
    count_ = std::min(count_ + 1, kStatusFrames);
}

double FrameTimes::median() const
{
    if (count_ == 0)
        return 0.0;
    std::array<double, kStatusFrames> sorted = samples_;
    const auto end = sorted.begin() + static_cast<std::ptrdiff_t>(count_);
    const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(count_ / 2);
    std::nth_element(sorted.begin(), middle, end);
    if (count_ % 2)
        return *middle;
    return (*middle + *std::max_element(sorted.begin(), middle)) / 2.0;
}

std::string status_line(VertexPath p, const PassTimes &times)
{
    std::string line = std::string(vertex_path_name(p)) + ": ";
    if (times.per_pass)
        line += "field " + (times.field_measured ? milliseconds(times.field.median()) : "n/a") + "  mesh " +
                (times.mesh_measured ? milliseconds(times.mesh.median()) : "n/a") + "  ";
    line += "frame " + milliseconds(times.frame.median()) + "  (V next, T hide)";
    return line;
}
