// Key V on a renderer, as both front ends press it: the steps through what the
// renderer runs, its skip line once, and a way that does not build passed over.
#include "core/renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using P = VertexPath;

// A renderer that runs `runnable`, says `skips`, and whose ways in `unmade`
// fail to prepare with a line of their own and leave the runnable set.
struct Fake {
    VertexPathSet runnable = 0;
    VertexPathSet unmade = 0;
    std::string skips;
};
Fake fake;

Renderer fake_renderer()
{
    Renderer r{};
    r.api = "fake";
    r.runnable_paths = [] { return fake.runnable; };
    r.vertex_path_skips = [] { return fake.skips; };
    r.prepare_path = [](VertexPath p, std::string &why) {
        if (!(fake.runnable & path_bit(p))) {
            why = std::string(vertex_path_name(p)) + " does not run here";
            return false;
        }
        if (fake.unmade & path_bit(p)) {
            fake.runnable &= ~path_bit(p);
            why = std::string(vertex_path_name(p)) + " does not build";
            return false;
        }
        return true;
    };
    return r;
}

TEST(VertexKey, StepsThroughTheRunnableWaysAndSaysTheSkipsOnce)
{
    const VertexPathSet all = (1u << kVertexPaths) - 1;
    const VertexPathSet two = path_bit(P::readback) | path_bit(P::cpu);
    const std::string skip = "V skips what this renderer cannot run: ...";
    struct Press {
        P path;
        std::vector<std::string> lines;
    };
    struct Case {
        const char *what;
        Fake renderer;
        P from;
        std::vector<Press> presses;
    };
    const std::vector<Case> cases = {
        {"all run: no line at all", {all, 0, ""}, P::readback, {{P::cpu, {}}, {P::cpu_threads, {}}}},
        {"two run: the skips on the first press alone",
         {two, 0, skip},
         P::readback,
         {{P::cpu, {skip}}, {P::readback, {}}, {P::cpu, {}}}},
        {"one does not build: its line, then the next",
         {two | path_bit(P::vertex_fetch), path_bit(P::vertex_fetch), ""},
         P::cpu,
         {{P::readback, {"vertex-fetch does not build"}}, {P::cpu, {}}, {P::readback, {}}}},
        {"readback alone: it stays", {path_bit(P::readback), 0, skip}, P::readback, {{P::readback, {skip}}}},
    };
    const Renderer r = fake_renderer();
    for (const Case &c : cases) {
        fake = c.renderer;
        bool told = false;
        P at = c.from;
        for (const Press &press : c.presses) {
            const VertexKeyStep step = press_vertex_key(r, at, told);
            EXPECT_EQ(step.path, press.path) << c.what;
            EXPECT_EQ(step.lines, press.lines) << c.what;
            EXPECT_TRUE(told) << c.what;
            at = step.path;
        }
    }
}

} // namespace
