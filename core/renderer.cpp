// What the contract's callers share beyond the members: key V's steps.
#include "core/renderer.h"

VertexKeyStep press_vertex_key(const Renderer &r, VertexPath current, bool &told)
{
    VertexKeyStep step{current, {}};
    if (!told) {
        told = true;
        std::string skips = r.vertex_path_skips();
        if (!skips.empty())
            step.lines.push_back(std::move(skips));
    }
    // A way that cannot be made says so and leaves the runnable set, so each
    // try asks for the set again.
    for (std::size_t tries = 0; tries < kVertexPaths; ++tries) {
        const VertexPath next = next_vertex_path(current, r.runnable_paths());
        std::string why;
        if (r.prepare_path(next, why)) {
            step.path = next;
            return step;
        }
        step.lines.push_back(std::move(why));
    }
    return step;
}
