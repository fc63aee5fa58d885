// The resident memory of both desktop renderers over many frames of every way:
// idle, and with the way switched, the window resized and made full screen
// between frames. What a frame leaves behind, in our code or in the driver's,
// adds up over the run.
#include "desktop/renderer/opengl/vertices.h"
#include "desktop/renderer/vulkan/renderer.h"
#include "tests/desktop/vulkan/vulkan_window.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <functional>
#include <string>

namespace
{

// After this many frames under the load, each way, size and switch has been
// met once and has made what it keeps (pipelines, the window's buffers at the
// largest size, the driver's caches); over the frames after it, under the same
// load, the resident set may grow by
// kSlackBytes at most. A leak of 32 KB a frame (one of the driver's blocks on
// one of two threads) passes the bound within kFrames.
constexpr int kWarmFrames = 60;
constexpr int kFrames = 200;
constexpr long kSlackBytes = 10L << 20;
constexpr int kCycle = 30; // frames: the longest cycle of a load below

long resident_bytes()
{
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

struct Api {
    const char *name;
    std::function<void()> frame;
    std::function<void(int w, int h)> resize;
    const Renderer &renderer;
};

const Api kApis[] = {
    {"OpenGL", [] { run_frame(); }, [](int w, int h) { resize_window(w, h); }, opengl2_renderer},
    {"Vulkan", [] { vulkan_frame(); },
     [](int w, int h) {
         resize_vulkan_window(w, h);
         demo.winwide = w;
         demo.winhigh = h;
     },
     vulkan_renderer},
};

// What happens between two frames of a run.
struct Load {
    const char *what;
    void (*between)(const Api &api, int frame);
};

bool prepare(const Renderer &r, VertexPath p)
{
    std::string why;
    if (&r == &opengl2_renderer && !setup_vertex_path(p, why))
        return false;
    return r.prepare_path(p, why);
}

const Load kLoads[] = {
    {"idle", [](const Api &, int) {}},
    // V through the ways the renderer runs, every few frames.
    {"V",
     [](const Api &api, int frame) {
         if (frame % 5 != 0)
             return;
         const VertexPathSet runs = api.renderer.runnable_paths();
         VertexPath next = demo.vertices;
         do
             next = static_cast<VertexPath>((static_cast<std::size_t>(next) + 1) % kVertexPaths);
         while (!(runs & path_bit(next)));
         if (prepare(api.renderer, next))
             demo.vertices = next;
     }},
    // Resizes, and now and then the whole screen (what F asks of the window) and back.
    {"F and resizes",
     [](const Api &api, int frame) {
         if (frame % 4 != 0)
             return;
         const int step = frame / 4 % 6;
         if (step == 5)
             api.resize(1024, 768);
         else
             api.resize(200 + 60 * step, 150 + 40 * step);
     }},
};

class Memory : public testing::TestWithParam<std::tuple<int, VertexPath, int>>
{
};

TEST_P(Memory, StaysFlatOverManyFrames)
{
    const Api &api = kApis[std::get<0>(GetParam())];
    const VertexPath p = std::get<1>(GetParam());
    const Load &load = kLoads[std::get<2>(GetParam())];
    vulkan_startup_output(); // the Vulkan renderer's objects, and so its ways
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizer's quarantine holds freed memory; its leak check stands in";
#endif
    if (!(api.renderer.runnable_paths() & path_bit(p)))
        GTEST_SKIP() << api.name << " does not run " << vertex_path_name(p);
    ASSERT_TRUE(prepare(api.renderer, p));
    // Freed blocks go back to the system, so the resident set follows what is held.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
    const DemoState start = demo;
    demo.vertices = p;
    api.resize(320, 240);
    // The lowest of a cycle of the load's frames, early and late: what the
    // driver holds for a while and lets go (an old size's buffers) stays out.
    long before = LONG_MAX, after = LONG_MAX;
    for (int i = 0; i < kWarmFrames + kFrames; ++i) {
        load.between(api, i);
        api.frame();
        if (i >= kWarmFrames && i < kWarmFrames + kCycle)
            before = std::min(before, resident_bytes());
        if (i >= kWarmFrames + kFrames - kCycle)
            after = std::min(after, resident_bytes());
    }
    std::printf("%s %s %s: %ld KiB -> %ld KiB\n", api.name, vertex_path_name(p), load.what, before >> 10, after >> 10);
    EXPECT_LE(after - before, kSlackBytes) << api.name << ", " << vertex_path_name(p) << ", " << load.what;
    const int w = start.winwide, h = start.winhigh;
    demo = start;
    api.resize(w, h);
}

std::string case_name(const testing::TestParamInfo<Memory::ParamType> &info)
{
    std::string name = std::string(kApis[std::get<0>(info.param)].name) + "_" +
                       vertex_path_name(std::get<1>(info.param)) + "_" + kLoads[std::get<2>(info.param)].what;
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryWay, Memory,
                         testing::Combine(testing::Values(0, 1),
                                          testing::Values(VertexPath::readback, VertexPath::cpu,
                                                          VertexPath::cpu_threads, VertexPath::vertex_fetch,
                                                          VertexPath::feedback, VertexPath::compute),
                                          testing::Values(0, 1, 2)),
                         case_name);

} // namespace
