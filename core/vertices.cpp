// The table of the ways to make the vertices, what renderers say of those they
// cannot run and the cycle of key V.
#include "core/vertices.h"

#include <algorithm>
#include <cstdio>

namespace
{

// Runs at compile time: vertex_way and the needs tables are indexed by the enum's value, so a row
// out of place would give one path the name of another.
constexpr bool ways_in_enum_order()
{
    for (std::size_t i = 0; i < kVertexPaths; ++i)
        if (static_cast<std::size_t>(kVertexWays[i].path) != i)
            return false;
    return true;
}
static_assert(ways_in_enum_order(), "kVertexWays lists the paths in V's order, one row each");

// The version is 10 * major + minor, so 43 reads "4.3"; the minor has to be a single digit.
std::string gl_version_text(int version) { return std::to_string(version / 10) + "." + std::to_string(version % 10); }

} // namespace

// The tests run in order and the first that fails gives the line, so an absent path gets no
// complaint about versions. A row that sets gl_version must set version_brings too, because a null
// pointer cannot be added to a string.
std::string path_problem(VertexPath p, const PathNeeds &needs, const RendererFacts &facts)
{
    const std::string name = vertex_path_name(p);
    if (needs.absent)
        return needs.absent;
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
    // With this bit set the loop below has a path to find even when runnable comes in as 0.
    runnable |= path_bit(VertexPath::readback);
    // Step runs up to kVertexPaths itself, so current is tried last, after the others. From
    // compute (5), step 1 gives 6 % 6 = 0, readback; from cpu (1) with only vertex_fetch added,
    // step 1 tries 2 and step 2 returns 3.
    for (std::size_t step = 1; step <= kVertexPaths; ++step) {
        const auto p = static_cast<VertexPath>((static_cast<std::size_t>(current) + step) % kVertexPaths);
        if (runnable & path_bit(p))
            return p;
    }
    return current;
}
