// Soak: thousands of frames under a seeded random stream of keys, clicks, drags,
// reshapes and window-mode switches through the real callbacks. After every event
// and every frame the demo state is legal and the GL has recorded no error, and
// the process does not grow over the run.
#include "core/state.h"
#include "desktop/platform/input.h"
#include "desktop/platform/startup.h"
#include "desktop/renderer/opengl/objects.h"
#include "desktop/renderer/opengl/renderer.h"
#include "desktop/renderer/opengl/screen.h"
#include "tests/desktop/support/gl_helpers.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

constexpr unsigned kSeed = 20261222;
// A frame of the full mesh takes some 15 ms on llvmpipe: the run is a few minutes' worth.
constexpr int kFrames = 5000;
// The window's buffers alone take some 100 MB at full screen, and the driver lets
// go of old ones when it likes, so the resident set is sampled with the window at
// one size every kRestEvery frames. The lowest of the last three samples may
// exceed the lowest of the first three by this much: a leak raises that floor by
// 2500 frames' worth at least, so one of 26 KiB a frame would not pass. With two
// cores the floor was seen to rise by up to 38 MB with no leak (the driver's
// threads keep heaps of their own); small leaks are the sanitizer build's to find,
// whose leak check runs at the end of this same test.
constexpr int kRestEvery = 500;
constexpr long kRssSlackBytes = 64L << 20;

constexpr char kListedKeys[] = "{}[]';,.HhMmRrWw"; // F and f are sent apart, more rarely

std::string state_problem()
{
    std::ostringstream out;
    auto in = [&](const char *name, double v, double lo, double hi) {
        if (!(v >= lo && v <= hi)) // also catches NaN
            out << name << " = " << v << " outside " << lo << " .. " << hi << "; ";
    };
    in("ripple_freq", demo.ripple_freq, 0.0, 50.0);
    in("ripple_scale", demo.ripple_scale, 0.0, 0.45);
    in("logo_scale", demo.logo_scale, 0.0, 0.5);
    in("twirl_angle", demo.twirl_angle, -30.0, 30.0);
    in("tilt", demo.tilt, -90.0, -40.0);
    for (auto [name, v] : {std::pair{"help", demo.help},
                           {"showmesh", demo.showmesh},
                           {"rings", demo.rings},
                           {"wireframe", demo.wireframe},
                           {"fullscreen", demo.fullscreen}})
        if (v != 0 && v != 1)
            out << name << " = " << v << "; ";
    if (demo.click < 0 || demo.click > 2)
        out << "click = " << demo.click << "; ";
    for (size_t i = 0; i < demo.center.size(); ++i)
        in(("center[" + std::to_string(i) + "]").c_str(), demo.center[i], 0.0, 1.0);
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        out << "glGetError() = 0x" << std::hex << error << std::dec << "; ";
    return out.str();
}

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

class EventStream
{
  public:
    explicit EventStream(unsigned seed) : rng_(seed) {}

    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }

    // A pointer position: mostly in and around the window, sometimes far outside
    // it (X reports 16-bit coordinates), sometimes right on a ripple centre.
    std::pair<int, int> position()
    {
        switch (uniform(0, 3)) {
        case 0: {
            const int k = uniform(0, 1);
            const int x = static_cast<int>(std::lround(demo.winwide * 0.5 - 128.0 + 256.0 * demo.center[2 * k]));
            const int y = static_cast<int>(
                std::lround(demo.winhigh - (demo.winhigh * 0.7 - 128.0 + 256.0 * demo.center[2 * k + 1])));
            return {x + uniform(-25, 25), y + uniform(-25, 25)};
        }
        case 1: return {uniform(-32768, 32767), uniform(-32768, 32767)};
        default: return {uniform(-300, demo.winwide + 300), uniform(-300, demo.winhigh + 300)};
        }
    }

    int size(int largest)
    {
        switch (uniform(0, 5)) {
        case 0: return 0;
        case 1: return 1;
        case 2: return largest;
        default: return uniform(2, largest);
        }
    }

    // One event through the callback that the window system would call; returns
    // what it was, for the failure message.
    std::string send()
    {
        char what[96];
        const int kind = uniform(0, 99);
        if (kind < 30) {
            const unsigned char k = static_cast<unsigned char>(kListedKeys[uniform(0, sizeof kListedKeys - 2)]);
            // Now and then a long run of one key, so that every clamp is reached.
            const int repeat = chance(0.02) ? uniform(20, 80) : 1;
            for (int i = 0; i < repeat; ++i)
                key(k, uniform(-10, 900), uniform(-10, 700));
            std::snprintf(what, sizeof what, "key '%c' x%d", k, repeat);
        } else if (kind < 38) {
            const int k = uniform(0, 255);
            key(static_cast<unsigned char>(k), 0, 0);
            std::snprintf(what, sizeof what, "key %d", k);
        } else if (kind < 46) {
            const int k = chance(0.5) ? GLUT_KEY_UP : GLUT_KEY_DOWN;
            const int repeat = chance(0.05) ? uniform(10, 40) : 1;
            for (int i = 0; i < repeat; ++i)
                specialkey(k, 0, 0);
            std::snprintf(what, sizeof what, "special key %d x%d", k, repeat);
        } else if (kind < 50) {
            const int k = chance(0.7) ? uniform(GLUT_KEY_F1, GLUT_KEY_SUPER_R) : uniform(-1000, 1000);
            specialkey(k, uniform(-10, 900), uniform(-10, 700));
            std::snprintf(what, sizeof what, "special key %d", k);
        } else if (kind < 66) {
            const auto [x, y] = position();
            const int button = uniform(0, 7);
            const int state = chance(0.55) ? GLUT_DOWN : GLUT_UP;
            mouse(button, state, x, y);
            std::snprintf(what, sizeof what, "mouse button %d %s at (%d, %d)", button,
                          state == GLUT_DOWN ? "down" : "up", x, y);
        } else if (kind < 94) {
            const auto [x, y] = position();
            motion(x, y);
            std::snprintf(what, sizeof what, "motion to (%d, %d)", x, y);
        } else if (kind < 99) {
            const int w = size(1920), h = size(1080);
            reshapeGLUT(w, h);
            std::snprintf(what, sizeof what, "reshape %d x %d", w, h);
        } else if (chance(0.5)) {
            const unsigned char k = chance(0.5) ? 'F' : 'f';
            key(k, 0, 0);
            std::snprintf(what, sizeof what, "key '%c'", k);
        } else {
            const int w = uniform(1, 700), h = uniform(1, 500);
            glutReshapeWindow(w, h);
            std::snprintf(what, sizeof what, "glutReshapeWindow %d x %d", w, h);
        }
        return what;
    }

  private:
    std::mt19937 rng_;
};

void no_drawing() {}

// The resident set with the window at 320 by 240, after some frames there.
long resident_bytes_at_rest()
{
    for (int i = 0; i < 400 && (glutGet(GLUT_WINDOW_WIDTH) != 320 || glutGet(GLUT_WINDOW_HEIGHT) != 240); ++i) {
        glutReshapeWindow(320, 240); // again, should the return from full screen insist on its own size
        glutMainLoopEvent();
        run_frame();
        usleep(5000);
    }
    for (int i = 0; i < 20; ++i)
        run_frame();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return resident_bytes();
}

} // namespace

TEST(Soak, ThousandsOfFramesOfRandomInput)
{
    // The window system's own events (the answers to resizes and full-screen
    // requests) reach reshapeGLUT; the frames are drawn here, one per step.
    glutReshapeFunc(reshapeGLUT);
    glutDisplayFunc(no_drawing);
    glutReshapeWindow(320, 240);

    // Large blocks (the window's buffers) are mapped and given back on release,
    // and freed heap is trimmed, so the resident set follows what is in use.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);

    EventStream events(kSeed);
    std::vector<long> rss_at_rest;
    int frames_with_rings = 0, frames_at_zero_size = 0, drags = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        const int count = events.uniform(0, 3);
        for (int i = 0; i < count; ++i) {
            const int held = demo.click;
            const std::string what = events.send();
            drags += held != 0 && what.rfind("motion", 0) == 0;
            const std::string problem = state_problem();
            ASSERT_EQ(problem, "") << "after " << what << " before frame " << frame << " (seed " << kSeed << ")";
        }
        if (frame % 16 == 0)
            glutMainLoopEvent();
        frames_with_rings += demo.rings;
        frames_at_zero_size += demo.winwide == 0 || demo.winhigh == 0;
        run_frame();
        const std::string problem = state_problem();
        ASSERT_EQ(problem, "") << "after frame " << frame << " at " << demo.winwide << " x " << demo.winhigh
                               << " (seed " << kSeed << ")";
        if ((frame + 1) % kRestEvery == 0)
            rss_at_rest.push_back(resident_bytes_at_rest());
    }
    std::printf("resident set at rest (KiB):");
    for (long r : rss_at_rest)
        std::printf(" %ld", r >> 10);
    std::printf("\n");
#ifndef __SANITIZE_ADDRESS__ // its quarantine holds freed memory; its leak check stands in
    const long early = *std::min_element(rss_at_rest.begin(), rss_at_rest.begin() + 3);
    const long late = *std::min_element(rss_at_rest.end() - 3, rss_at_rest.end());
    EXPECT_LE(late - early, kRssSlackBytes);
#endif

    // The stream reached what it is meant to exercise.
    EXPECT_GT(frames_with_rings, kFrames / 10);
    EXPECT_GT(frames_at_zero_size, 0);
    EXPECT_GT(drags, 100);
}

// A window system may report an empty client area (a height of 0 while the window
// is rolled up, say): its frames draw nothing, and must not make the GL record an error.
TEST(Soak, FramesOfAnEmptyWindowRecordNoGlError)
{
    demo.help = demo.showmesh = demo.rings = 1;
    const struct {
        int w, h;
    } sizes[] = {{800, 0}, {0, 600}, {0, 0}, {1, 0}, {1, 1}, {800, 600}};
    for (const auto [w, h] : sizes)
        for (int wire = 0; wire <= 1; ++wire) {
            demo.wireframe = wire;
            reshapeGLUT(w, h);
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "reshape to " << w << " x " << h;
            run_frame();
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "frame at " << w << " x " << h;
        }
}
