// The table of the ways to make the vertices, what renderers say of those they
// cannot run, the cycle of key V and the status line's text.
#include "core/vertices.h"

#include <algorithm>
#include <cstdio>

namespace
{

// Evaluated by the compiler for the static_assert below. vertex_way() indexes kVertexWays by the
// enum's value, so a row out of place would give one path the name and needs of another.
constexpr bool ways_in_enum_order()
{
    for (std::size_t i = 0; i < kVertexPaths; ++i)
        if (static_cast<std::size_t>(kVertexWays[i].path) != i)
            return false;
    return true;
}
static_assert(ways_in_enum_order(), "kVertexWays lists the paths in V's order, one row each");

// Versions are held as 10 * major + minor, so 43 becomes "4.3"; the minor number must stay a
// single digit.
std::string gl_version_text(int version) { return std::to_string(version / 10) + "." + std::to_string(version % 10); }

// Two decimals below a millisecond, one above: "0.32", "8.5", "11.5".
std::string milliseconds(double ms)
{
    char text[32];
    // The format is picked before rounding, so 0.996 still takes two decimals and prints as "1.00
    // ms".
    std::snprintf(text, sizeof text, ms < 1.0 ? "%.2f ms" : "%.1f ms", ms);
    return text;
}

} // namespace

std::string path_problem(VertexPath p, const PathNeeds &needs, const RendererFacts &facts)
{
    const std::string name = vertex_path_name(p);
    // The checks stop at the first failure, so a path with several unmet needs gives one reason,
    // and an absent path never reaches the version test.
    if (needs.absent)
        return needs.absent;
    // A need of 0 passes for every renderer, even one whose own version is 0. A row that sets
    // gl_version must set version_brings too, since it is appended here unchecked.
    if (facts.gl_version < needs.gl_version)
        return name + " needs OpenGL " + gl_version_text(needs.gl_version) + " for " + needs.version_brings +
               ", and this renderer has OpenGL " + gl_version_text(facts.gl_version);
    if (needs.vertex_textures && !facts.vertex_textures)
        return name + " needs textures in the vertex shader, which this renderer does not offer";
    if (facts.field_8bit && !needs.eight_bit)
        return name + " has no 8-bit form, and this renderer's field is 8-bit";
    return {};
}

std::string path_unmade(VertexPath p, const PathNeeds &needs)
{
    return needs.unmade ? needs.unmade : std::string(vertex_path_name(p)) + " cannot be made on this renderer";
}

std::string path_skips(const char *renderer, const std::array<std::string, kVertexPaths> &problems)
{
    std::string line;
    // An empty line means no problem has been written yet, so the heading goes before the first
    // one and "; " before the rest.
    for (const std::string &problem : problems)
        if (!problem.empty())
            line += (line.empty() ? std::string("V skips what this ") + renderer + " cannot run: " : "; ") + problem;
    return line;
}

const char *vertex_path_name(VertexPath p) { return vertex_way(p).name; }

std::optional<VertexPath> parse_vertex_path(std::string_view name)
{
    for (const VertexWay &way : kVertexWays)
        if (name == way.name)
            return way.path;
    return std::nullopt;
}

std::string vertex_path_names()
{
    std::string names;
    for (const VertexWay &way : kVertexWays) {
        if (!names.empty())
            names += ", ";
        names += way.name;
    }
    return names;
}

VertexPath next_vertex_path(VertexPath current, VertexPathSet runnable)
{
    // Forcing readback in means that even an empty set yields a path.
    runnable |= path_bit(VertexPath::readback);
    // The last step comes back to current itself. From cpu (1) with only readback and vertex_fetch
    // runnable, step 1 tries 2 and step 2 returns 3, vertex_fetch.
    for (std::size_t step = 1; step <= kVertexPaths; ++step) {
        const auto p = static_cast<VertexPath>((static_cast<std::size_t>(current) + step) % kVertexPaths);
        if (runnable & path_bit(p))
            return p;
    }
    return current;
}

bool query_brackets_pass(double query_ms, double finished_ms)
{
    // With 8 ms to glFinish, a query of 2 ms or more is believed and a shorter one is not.
    return finished_ms < 1.0 || query_ms >= 0.25 * finished_ms;
}

void FrameTimes::add(double ms)
{
    samples_[next_] = ms;
    // Once the ring is full, next_ is the oldest sample, the one the next add overwrites.
    next_ = (next_ + 1) % kStatusFrames;
    count_ = std::min(count_ + 1, kStatusFrames);
}

double FrameTimes::median() const
{
    if (count_ == 0)
        return 0.0;
    // Sorting happens in a copy because add overwrites by position. Until the ring fills, the
    // samples occupy the first count_ slots, so the zeros behind them stay out of the range.
    std::array<double, kStatusFrames> sorted = samples_;
    const auto end = sorted.begin() + static_cast<std::ptrdiff_t>(count_);
    const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(count_ / 2);
    std::nth_element(sorted.begin(), middle, end);
    if (count_ % 2)
        return *middle;
    // An even count has two middle values: nth_element left the upper one at middle and nothing
    // larger before it, so the lower one is the largest of the front half. For 4, 1, 3, 2 that is
    // (3 + 2) / 2 = 2.5.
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
