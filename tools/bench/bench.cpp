// ondalix-bench: the time per presented frame of the system's render-to-vertex-
// array frame beside the floor, CPU uploads, a vertex texture fetch, transform
// feedback and a compute shader, on the system's own window, start-up and
// passes, in one process, for one size of the field.
//   ondalix-bench [--api opengl|vulkan] [--grid N] [--config WxH[/rings]]... [--rounds R] [--frames F] [--out DIR]
#include "core/anglemap.h"
#include "core/grid.h"
#include "core/png_decode.h"
#include "core/scene.h"
#include "core/state.h"
#include "desktop/platform/apis.h"
#include "desktop/platform/options.h"
#include "desktop/platform/program.h"
#include "desktop/platform/startup.h"
#include "desktop/renderer/opengl/renderer.h"
#include "tools/bench/gl_inside.h"
#include "tools/bench/present.h"
#include "tools/bench/stats.h"
#include "tools/bench/variants.h"
#include "tools/bench/vulkan_bench.h"

#include <epoxy/glx.h>

#include <GL/freeglut.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

// Every allocation through operator new in the process, the program's own
// code included (the GL driver allocates with malloc and is not counted).
namespace
{
// Atomic because worker threads may allocate at the same moment as the main thread. run_frames
// takes the difference of two readings, so what start-up or warm-up allocated does not enter the
// figure.
std::atomic<unsigned long> g_news{0};
}
// Replaces the global operator new for the whole binary. The standard array form calls this one
// too, so new[] is counted as well. It must stay paired with the two deletes below, which give the
// memory back with free.
void *operator new(size_t n)
{
    // Relaxed order is enough: the count guards no other data, it has just to lose no increment.
    g_news.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, while operator new must
    // give a non-null pointer for size 0; so a request for nothing asks for one byte.
    if (void *p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, size_t) noexcept { std::free(p); }

namespace
{

using Clock = std::chrono::steady_clock;
// The steady clock does not jump when the system time is set, so a span cannot come out negative.
double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Two pictures agree when at most kShareLimit of the pixels differ by more than
// kTolerance in a channel. No bound on the largest difference: where the steep
// walls of the logo or a ring's rim stand edge-on, a height that differs in the
// last bits of the logo's filter weights moves the silhouette across a pixel centre.
constexpr int kTolerance = 8;
// A fraction, not a percentage: of the 480000 pixels of an 800x600 window, 1200 may lie beyond the
// tolerance. The test in check_pictures is a strict "greater than", so exactly 1200 still agrees.
constexpr double kShareLimit = 0.0025;

// ---- Parsing

struct Config {
    // rings is used as a switch, 0 or 1; parse_config fills it from a bool.
    int w, h, rings;
};
constexpr Config kDefaultConfigs[] = {{800, 600, 0}, {800, 600, 1}, {1920, 1080, 0}, {1920, 1080, 1}};

// The longest run and the largest window the options take.
constexpr long kMaxCount = 100000;
// Has seven digits, so it passes parse_count's limit of nine digits and fits an int after the cast
// in parse_config.
constexpr long kMaxSide = 1000000;

// The numbers here are the defaults when the option is absent. glut_args holds pointers into argv
// and into static arrays of parse_args, not copies, so the struct can be copied freely while those
// strings live on to the end of the process.
struct BenchOptions {
    int rounds = 30;
    int frames = 8;
    int warmup = 2;
    std::vector<Config> configs;
    std::string out;
    bool vulkan = false; // --api vulkan: the kinds on the Vulkan renderer
    // For glutInit: the program's name, the window's place, the X options given.
    std::vector<char *> glut_args;
};

// main turns help and version into exit status 0 and usage_error into 2, before a window or a
// folder is made.
enum class BenchAction { run, help, version, usage_error };

// grid stands apart from options because it comes from the program's own option parser. error has
// no newline; main adds it.
struct ParsedArgs {
    BenchAction action = BenchAction::run;
    BenchOptions options;
    int grid = kDefaultGrid;
    std::string error; // the one line for stderr when action is usage_error
};

std::string usage_line(std::string_view line)
{
    return "ondalix-bench: " + std::string(line) + "; see 'ondalix-bench --help'";
}

// The program's own usage line, told as the bench's.
std::string program_usage_line(std::string_view line)
{
    // Without the stripping the line would carry two names and two hints. "ondalix: X; see
    // 'ondalix --help'" becomes "ondalix-bench: X; see 'ondalix-bench --help'"; a line that lacks
    // the head or the tail keeps its text as it is.
    constexpr std::string_view head = "ondalix: ", tail = "; see 'ondalix --help'";
    if (line.starts_with(head))
        line.remove_prefix(head.size());
    if (line.ends_with(tail))
        line.remove_suffix(tail.size());
    return usage_line(line);
}

// A whole decimal number from `least` to `most`, or -1.
long parse_count(std::string_view text, long least, long most)
{
    // strtol alone would accept leading blanks, a sign and trailing text, so the digits are
    // checked first. Nine digits are at most 999999999, which fits a long of 32 bits, so the
    // conversion cannot overflow.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return -1;
    // The copy gives strtol a terminated string; a view into the middle of an argument, such as
    // the 800 of "800x600", ends without one.
    const long n = std::strtol(std::string(text).c_str(), nullptr, 10);
    return n < least || n > most ? -1 : n;
}

// "WxH" or "WxH/rings".
bool parse_config(std::string_view text, Config &out)
{
    // For "800x600/rings" this gives rings = 1 and leaves "800x600", the x is found at index 3,
    // and the two sides parse to 800 and 600.
    out.rings = text.ends_with("/rings");
    if (out.rings)
        text.remove_suffix(std::strlen("/rings"));
    // The first x divides the text. A second one, as in "800x600x2", stays in the height part,
    // where parse_count refuses it.
    const size_t x = text.find('x');
    if (x == std::string_view::npos)
        return false;
    const long w = parse_count(text.substr(0, x), 1, kMaxSide), h = parse_count(text.substr(x + 1), 1, kMaxSide);
    // Written even when a side failed to parse, so out may hold -1 then; the caller must drop it
    // when the result is false, as parse_args does.
    out.w = static_cast<int>(w);
    out.h = static_cast<int>(h);
    return w > 0 && h > 0;
}

std::string count_error(std::string_view option, std::string_view value)
{
    return std::string(option) + " takes a whole number from 1 to " + std::to_string(kMaxCount) + ", not '" +
           std::string(value) + "'";
}

// The bench's own options here; --grid and GLUT's X options as the program
// reads them, so that anything else is a usage error before glutInit.
ParsedArgs parse_args(int argc, char **argv)
{
    ParsedArgs parsed;
    BenchOptions &opt = parsed.options;
    // Sets the action and the message on the shared result and returns a copy of it, so a caller
    // can leave with "return fail(...)" from any depth of the loop.
    auto fail = [&parsed](std::string line) {
        parsed.action = BenchAction::usage_error;
        parsed.error = std::move(line);
        return parsed;
    };
    // At the screen's corner, so that every pixel of the window can be read back
    // from the X server (with no window manager it would hang a pixel off the screen).
    static char geometry_flag[] = "-geometry", geometry[] = "+0+0";
    // glutInit expects the program's name first, as in argv. The fixed place follows it, and the X
    // options from the command line are appended after that.
    opt.glut_args = {argv[0], geometry_flag, geometry};
    // What the bench does not know itself is collected here, without the program's name, and
    // judged by parse_options after the loop.
    std::vector<const char *> program_args;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Ends the parsing at once: arguments further right are not looked at, but an error
        // further left has already been returned.
        if (arg == "--help") {
            parsed.action = BenchAction::help;
            return parsed;
        }
        if (arg == "--api") {
            // A missing value turns into an empty name and is looked up like a given one, so argv
            // is not read past its end.
            const std::string_view api = i + 1 < argc ? std::string_view(argv[i + 1]) : std::string_view();
            const DesktopApiRow *row = nullptr;
            std::string names;
            // One walk does two jobs: it collects the names for the error line and looks for the
            // chosen row. A row without a renderer is not accepted even when its name matches.
            for (const DesktopApiRow &a : kDesktopApis) {
                names += (names.empty() ? "" : " or ") + std::string(a.name);
                if (a.name == api && a.renderer)
                    row = &a;
            }
            if (!row)
                return fail(usage_line("--api takes " + names));
            opt.vulkan = row->api == DesktopApi::vulkan;
            ++i;
            continue;
        }
        const bool own = arg == "--rounds" || arg == "--frames" || arg == "--out" || arg == "--config";
        // "--grid N" goes to the program's parser with its value, "--grid=N" as one argument, and
        // neither reaches GLUT. Other arguments go to both lists: for "-display :1" the option and
        // its value arrive in two turns of the loop and are passed on in order.
        if (!own) {
            program_args.push_back(argv[i]);
            if (arg == "--grid" && i + 1 < argc)
                program_args.push_back(argv[++i]);
            else if (!arg.starts_with("--grid"))
                opt.glut_args.push_back(argv[i]);
            continue;
        }
        // Must stand before the ++i below, which would otherwise step to argv[argc], a null
        // pointer.
        if (i + 1 == argc)
            return fail(usage_line(std::string(arg) + (arg == "--out"      ? " needs a folder"
                                                       : arg == "--config" ? " needs WxH or WxH/rings"
                                                                           : " needs a whole number from 1 to " +
                                                                                 std::to_string(kMaxCount))));
        const std::string_view value = argv[++i];
        if (arg == "--out") {
            opt.out = value;
        } else if (arg == "--config") {
            Config c{};
            if (!parse_config(value, c))
                return fail(usage_line("--config takes WxH or WxH/rings, not '" + std::string(value) + "'"));
            opt.configs.push_back(c);
        } else {
            // The lower bound is 1, so a negative result can mean nothing but a refused value.
            const long n = parse_count(value, 1, kMaxCount);
            if (n < 0)
                return fail(usage_line(count_error(arg, value)));
            (arg == "--rounds" ? opt.rounds : opt.frames) = static_cast<int>(n);
        }
    }
    // Runs after the loop, so a mistake in the bench's own options is reported ahead of one in the
    // program's options or in GLUT's.
    const Options program = parse_options(program_args);
    switch (program.action) {
    // The program's parser names the program in its message, so the line is rewritten before it is
    // shown.
    case OptionAction::usage_error: return fail(program_usage_line(program.error));
    case OptionAction::version: parsed.action = BenchAction::version; return parsed;
    case OptionAction::help: parsed.action = BenchAction::help; return parsed;
    case OptionAction::run: break;
    }
    parsed.grid = program.grid;
    // Filled in after the loop, so that one --config replaces the whole default list and does not
    // add to it.
    if (opt.configs.empty())
        opt.configs.assign(std::begin(kDefaultConfigs), std::end(kDefaultConfigs));
    return parsed;
}

// The field size is taken from its constant, but the rounds, the frames and the window sizes are
// written out as text. A change to the defaults in BenchOptions or kDefaultConfigs has to be made
// here as well.
std::string bench_usage_text()
{
    return "Usage: ondalix-bench [--api opengl|vulkan] [--grid N] [--config WxH[/rings]]... [--rounds R] [--frames F]\n"
           "       [--out DIR]\n"
           "Times the program's frame beside other ways to make its vertices, for a field of\n"
           "N by N points (default " +
           std::to_string(kDefaultGrid) +
           "), in windows of W by H pixels with the rings off or on\n"
           "(default 800x600, 800x600/rings, 1920x1080, 1920x1080/rings), R rounds of F frames\n"
           "a kind (default 30 and 8); figures and pictures go to DIR (default bench/ beside it).\n"
           "GLUT's X options are passed to the window system.\n"
           "Exit status: 0 when every picture agrees, 1 when the bench cannot run or measured\n"
           "nothing, 2 for a usage error, 3 when pictures disagree.\n";
}

// An absolute folder that exists and can be written, or empty.
std::string prepare_out(std::string out)
{
    if (out.empty()) {
        char exe[1024];
        // readlink writes no terminating zero, so the string is built from the returned length. If
        // the link cannot be read, "./x" stands in for it, and cutting at the last slash gives
        // "./bench".
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        const std::string path = n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string("./x");
        out = path.substr(0, path.rfind('/')) + "/bench";
    }
    // start_up calls setcwd before the report files are opened, so a relative path could by then
    // lead elsewhere. "res" given in /tmp becomes /tmp/res; if getcwd fails, the path stays
    // relative.
    if (out[0] != '/') {
        char cwd[1024];
        if (getcwd(cwd, sizeof cwd))
            out = std::string(cwd) + "/" + out;
    }
    return out;
}

bool writable_folder(const std::string &path)
{
    // Creates the last part of the path alone; missing parents make it fail. EEXIST is let through
    // because the folder may be there from an earlier run, and stat then rules out a plain file of
    // that name.
    if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    // Creating a file in a folder takes both write and search permission, hence the two bits.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(path.c_str(), W_OK | X_OK) == 0;
}

// ---- Start-up

// Resident set and its peak, in MiB.
std::array<double, 2> resident_mib()
{
    // -1 stands for a figure that was not found, so the report shows it in place of a false zero.
    std::array<double, 2> out{-1.0, -1.0};
    if (FILE *f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            long kb = 0;
            // The kernel gives these values in kB: 51200 becomes 50.0 MiB. The blank in the format
            // matches the tab after the colon too.
            if (std::sscanf(line, "VmRSS: %ld", &kb) == 1)
                out[0] = static_cast<double>(kb) / 1024.0;
            else if (std::sscanf(line, "VmHWM: %ld", &kb) == 1)
                out[1] = static_cast<double>(kb) / 1024.0;
        }
        std::fclose(f);
    }
    return out;
}

// The frame has reached the X server: rendered, swapped and copied out.
void wait_presented()
{
    // The order matters: the renderer's commands have to be complete before XSync makes its round
    // trip to the server. False keeps the pending events in the queue, where freeglut still has to
    // find them.
    renderer_in_use().finish();
    XSync(glXGetCurrentDisplay(), False);
}

double boot_seconds()
{
    // This clock counts from boot, the same origin as the start time in /proc/self/stat, so the
    // two can be subtracted; the steady clock used elsewhere promises no such origin.
    timespec ts;
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The kernel's start time of this process, in seconds since boot (clock-tick resolution).
double process_start_boot_seconds()
{
    FILE *f = std::fopen("/proc/self/stat", "r");
    if (!f)
        return -1.0;
    char buf[1024];
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = '\0';
    // The command name stands in parentheses and may itself hold blanks and parentheses, so the
    // search is for the last one; counting blanks from the start of the line could go wrong.
    const char *p = std::strrchr(buf, ')');
    if (!p)
        return -1.0;
    // Fields after the command name start with field 3; starttime is field 22.
    unsigned long long start = 0;
    // The name is field 2. The blank right after the parenthesis raises the count to 3, and the
    // blank that raises it to 22 is followed by the first digit of the start time.
    int field = 2;
    for (const char *q = p + 1; *q; ++q)
        if (*q == ' ' && ++field == 22) {
            start = std::strtoull(q + 1, nullptr, 10);
            break;
        }
    // With 100 ticks a second, 12345 ticks are 123.45 s, so the result is no finer than 0.01 s
    // there.
    return static_cast<double>(start) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The picture as it reached the X server: the window's pixels, bottom row first.
std::vector<uint8_t> read_presented()
{
    const int w = demo.winwide, h = demo.winhigh;
    // Zero-filled, so a failed XGetImage returns a black picture of the right size and the
    // comparison still gets the length it expects.
    std::vector<uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    Display *dpy = glXGetCurrentDisplay();
    XImage *img = XGetImage(dpy, glXGetCurrentDrawable(), 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h),
                            AllPlanes, ZPixmap);
    if (!img)
        return out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // X images have their top row first; h - 1 - y turns them over to the order of OpenGL
            // read-backs. write_picture relies on this and turns the rows back.
            const unsigned long p = XGetPixel(img, x, h - 1 - y);
            uint8_t *o = &out[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3];
            // The place of a channel comes from the visual's mask: with mask 0xFF0000 there are 16
            // zero bits below it, so pixel 0xC08040 gives 0xC00000 >> 16 = 0xC0.
            o[0] = static_cast<uint8_t>((p & img->red_mask) >> __builtin_ctzl(img->red_mask));
            o[1] = static_cast<uint8_t>((p & img->green_mask) >> __builtin_ctzl(img->green_mask));
            o[2] = static_cast<uint8_t>((p & img->blue_mask) >> __builtin_ctzl(img->blue_mask));
        }
    XDestroyImage(img);
    return out;
}

// Fields ending in _s are seconds, those in _ms milliseconds. The spans overlap and must not be
// added up: to_first_s runs from main and contains window_s and init_s, and objects_s lies within
// init_s.
struct StartUp {
    double window_s = 0, init_s = 0, first_frame_s = 0, to_first_s = 0, boot_to_first_s = 0;
    std::array<double, 2> rss_first{};
    double objects_s = 0;
    std::vector<double> index_ms, angle_ms, logo_ms;
};

// The core's parts of the start-up on their own, five times each, after the fact.
void time_start_up_parts(StartUp &s)
{
    // Called after the first frame's time and memory have been recorded, so this extra work does
    // not enter them. The two buffers are allocated before their clock starts; the logo's time
    // includes whatever decode_png allocates.
    for (int i = 0; i < 5; ++i) {
        std::vector<uint32_t> indices(grid_index_count(demo.fieldsize));
        Clock::time_point t = Clock::now();
        fill_grid_indices(demo.fieldsize, indices);
        s.index_ms.push_back(seconds_since(t) * 1e3);

        std::vector<float> angles(static_cast<size_t>(demo.fieldsize) * static_cast<size_t>(demo.fieldsize));
        t = Clock::now();
        compute_angle_map(demo.fieldsize, angles);
        s.angle_ms.push_back(seconds_since(t) * 1e3);

        t = Clock::now();
        const DecodedImage img = decode_png(kLogoFile);
        s.logo_ms.push_back(seconds_since(t) * 1e3);
    }
}

// The program's start-up, step by step, timed; the renderer's report (renderer,
// capability table, logs) goes to a file. Ends with the first frame presented.
StartUp start_up(BenchOptions &opt, Clock::time_point t_main, double boot_at_main, double boot_at_start)
{
    StartUp s;
    // Counted before the null pointer is appended, so that argv[argc] is null as C programs
    // expect.
    int gargc = static_cast<int>(opt.glut_args.size());
    opt.glut_args.push_back(nullptr);
    create_window(&gargc, opt.glut_args.data());
    s.window_s = seconds_since(t_main);
    setcwd();
    const std::string report = opt.out + "/startup-report.txt";
    // Text still in stdio's buffer would otherwise be written after the switch and end up in the
    // report file.
    std::fflush(stdout);
    // Keeps the real stdout. Descriptor 1 itself is redirected, so output that does not go through
    // this program's stdio is caught as well. If the file cannot be opened, the report stays on
    // stdout.
    const int saved = dup(1);
    const int fd = open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0)
        dup2(fd, 1);
    // The platform's start of the renderer, with the objects' making timed apart.
    const Clock::time_point t_init0 = Clock::now();
    // Static because its address is handed to the renderer, which goes on drawing after this
    // function has returned.
    static const OpenglSurface window{glutSwapBuffers};
    const Renderer &renderer = *desktop_api(DesktopApi::opengl).renderer;
    start_renderer_or_exit(renderer, &window);
    // The objects draw the whole run, so their logo lives as long.
    static const DecodedImage logo = decode_png(kLogoFile);
    std::string why;
    const Clock::time_point t_objects0 = Clock::now();
    const Answer made = renderer.make_objects(demo.fieldsize, logo, why);
    // Commands may still be queued when make_objects returns; waiting here puts their execution
    // into objects_s and init_s.
    renderer.finish();
    s.objects_s = seconds_since(t_objects0);
    s.init_s = seconds_since(t_init0);
    // The mirror of the flush above: the buffered end of the report must reach the file before
    // descriptor 1 is turned back.
    std::fflush(stdout);
    dup2(saved, 1);
    if (fd >= 0)
        close(fd);
    close(saved);
    // Checked after stdout has been restored, so the reason appears on the terminal and not in the
    // report file.
    if (made != Answer::yes) {
        std::printf("%s\n", why.c_str());
        std::exit(EXIT_FAILURE);
    }
    register_callbacks();
    const Clock::time_point t_loop0 = Clock::now();
    // The loop has no time limit: it ends when a drawn frame has moved ripple_xlate away from its
    // start value of zero, so it depends on the callbacks registered just above.
    while (demo.ripple_xlate == 0.0f)
        glutMainLoopEvent();
    wait_presented();
    s.first_frame_s = seconds_since(t_loop0);
    s.to_first_s = seconds_since(t_main);
    // Joins two clocks. If the process started at 100.00 s after boot, main at 100.05 s, and the
    // first frame came 0.40 s after main, the result is 0.45 s.
    s.boot_to_first_s = boot_at_main + s.to_first_s - boot_at_start;
    s.rss_first = resident_mib();
    time_start_up_parts(s);
    return s;
}

// ---- Measuring

bool resize_to(int w, int h)
{
    // The callback may be that of another kind; while the window changes size, the program's own
    // display does the drawing.
    glutDisplayFunc(display);
    glutReshapeWindow(w, h);
    const Clock::time_point start = Clock::now();
    // The new size arrives as an event, and the window system may delay or refuse it. The loop
    // therefore polls for at most 10 s, and the result tells whether the size was really reached.
    while ((demo.winwide != w || demo.winhigh != h) && seconds_since(start) < 10.0) {
        glutMainLoopEvent();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    glutMainLoopEvent();
    wait_presented();
    return demo.winwide == w && demo.winhigh == h;
}

// Entries are indexed like variants(). Those of skipped kinds keep their initial diff, so a reader
// has to ask variant_skipped first.
struct PictureCheck {
    std::array<PictureDiff, kVariants> diff; // each variant against (a)
    bool agree = true;
    // Largest |x|, |y|, |z| difference of each variant's vbo from (a)'s, for
    // those that fill vbo themselves (all of the paths' kinds but vertex-fetch's); -1 for the others.
    std::array<std::array<float, 3>, kVariants> field_diff{};
};

bool fills_vbo(const Variant &v) { return v.own_part && vertex_way(v.path).fills_vbo; }

void write_picture(const std::string &path, const std::vector<uint8_t> &picture)
{
    if (FILE *f = std::fopen(path.c_str(), "wb")) {
        // Binary PPM: width, height and largest value as text, then the raw RGB bytes. The size is
        // taken from demo, so the picture must have been read at the present window size.
        std::fprintf(f, "P6\n%d %d\n255\n", demo.winwide, demo.winhigh);
        // PPM starts with the top row, while the buffer holds the bottom row first.
        for (int row = demo.winhigh - 1; row >= 0; --row)
            std::fwrite(&picture[static_cast<size_t>(row) * static_cast<size_t>(demo.winwide) * 3], 1,
                        static_cast<size_t>(demo.winwide) * 3, f);
        std::fclose(f);
    }
}

// Every kind draws the frame of one and the same step of the demo state.
PictureCheck check_pictures(const BenchOptions &opt, const Config &cfg)
{
    PictureCheck check;
    // The step is made once on a copy. Setting demo back to this copy before each kind keeps a
    // change made by one kind's drawing from reaching the next, which would make the pictures
    // differ for no fault of the kind.
    DemoState next = demo;
    update_demo(next);
    std::vector<uint8_t> reference;
    std::vector<float> field, other;
    for (size_t i = 0; i < variants().size(); ++i) {
        const Variant &v = variants()[i];
        check.field_diff[i].fill(-1.0f);
        if (!variant_skipped(i).empty())
            continue;
        demo = next;
        v.prepare();
        draw_kind(i);
        wait_presented();
        // Index 0 has to come first in the list: its vertices and its picture are what the later
        // kinds are held against.
        if (i == 0 || fills_vbo(v)) {
            read_field_vertices(i == 0 ? field : other);
        }
        // Goes from the marker -1 to 0, so that the largest difference can be gathered with max; a
        // result of 0 then means compared and equal.
        if (i != 0 && fills_vbo(v)) {
            check.field_diff[i].fill(0.0f);
            // There are four floats to a vertex, and the fourth, w, is left out: t = 6 gives 6 % 4
            // = 2, a z value, while t = 7 is passed over.
            for (size_t t = 0; t < field.size(); ++t)
                if (t % 4 < 3)
                    check.field_diff[i][t % 4] = std::max(check.field_diff[i][t % 4], std::fabs(other[t] - field[t]));
        }
        std::vector<uint8_t> picture = read_presented();
        if (i == 0)
            reference = picture;
        // The reference is also compared with itself, which gives its row in the report a zero
        // difference without a special case.
        check.diff[i] = compare_pictures(reference, picture, kTolerance);
        if (check.diff[i].share_over() > kShareLimit)
            check.agree = false;
        char name[128];
        std::snprintf(name, sizeof name, "/picture-%d-%dx%d-%s-%s.ppm", demo.fieldsize, cfg.w, cfg.h,
                      cfg.rings ? "rings" : "default", v.key);
        write_picture(opt.out + name, picture);
    }
    return check;
}

// The vectors of a skipped kind stay empty. news_in_a and frames_a belong together: the
// allocations were counted over just that many frames.
struct Measured {
    std::array<std::vector<double>, kVariants> frame_ms;
    std::array<std::vector<double>, kVariants> cpu_ms; // CPU time of all the process's threads
    std::array<std::vector<double>, kSplitPasses> pass_ms;
    std::vector<double> split_ms, split_share;
    std::vector<double> present_ms; // the clear-and-present frame
    unsigned long news_in_a = 0;
    size_t frames_a = 0;
};

// Summed over the threads, so it can exceed the elapsed time: four threads busy for 5 ms count as
// 20 ms.
double process_cpu_ms()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

// A null pointer means the figure is not wanted; warm-up passes null for them all, so its frames
// leave no trace.
void run_frames(int count, std::vector<double> *out, unsigned long *news, std::vector<double> *cpu = nullptr)
{
    for (int i = 0; i < count; ++i) {
        // Read anew for each frame, and compared before the samples are stored, so the growth of
        // the vectors below is not counted as an allocation of the frame.
        const unsigned long before = g_news.load();
        const double cpu0 = process_cpu_ms();
        const Clock::time_point t0 = Clock::now();
        glutMainLoopEvent();
        wait_presented();
        const double ms = seconds_since(t0) * 1e3;
        if (news)
            *news += g_news.load() - before;
        if (out)
            out->push_back(ms);
        if (cpu)
            cpu->push_back(process_cpu_ms() - cpu0);
    }
}

// Rounds in rotating order, so the machine's drift falls on every variant alike.
Measured measure(const BenchOptions &opt)
{
    Measured m;
    const size_t nv = variants().size();
    for (int round = 0; round < opt.rounds; ++round) {
        for (size_t k = 0; k <= nv + 1; ++k) {
            // Two slots follow the kinds: nv is the split frame and nv + 1 the bare present. With
            // 5 kinds there are 7 slots; round 0 runs 0 to 6, round 1 runs 1 to 6 and then 0.
            const size_t slot = (k + static_cast<size_t>(round)) % (nv + 2);
            if (slot == nv + 1) {
                show_present();
                run_frames(opt.warmup, nullptr, nullptr);
                run_frames(opt.frames, &m.present_ms, nullptr);
                continue;
            }
            if (slot == nv) { // (a) split at its passes
                show_split();
                run_frames(opt.warmup, nullptr, nullptr);
                // One frame at a time, because last_split_seconds tells of the latest frame and
                // has to be read before the next one is drawn.
                for (int i = 0; i < opt.frames; ++i) {
                    std::vector<double> ms;
                    run_frames(1, &ms, nullptr);
                    const std::array<double, kSplitPasses> &pass = last_split_seconds();
                    for (size_t p = 0; p < kSplitPasses; ++p)
                        m.pass_ms[p].push_back(pass[p] * 1e3);
                    const double field_ms = pass[kField] * 1e3;
                    m.split_ms.push_back(field_ms);
                    // Field and frame come from the same frame: a field pass of 2 ms in a frame of
                    // 8 ms gives 0.25. The frame here is the split one, with its waits between
                    // passes.
                    m.split_share.push_back(field_ms / ms[0]);
                }
                continue;
            }
            if (!variant_skipped(slot).empty())
                continue;
            variants()[slot].prepare();
            show_kind(slot);
            // glutMainLoopEvent calls the display callback when a redisplay is pending, so the
            // first frame after the change of kind has to be asked for.
            glutPostRedisplay();
            run_frames(opt.warmup, nullptr, nullptr);
            // Allocations are counted for the program's own frame, slot 0; frames_a below grows in
            // the same case, which keeps the two in step.
            run_frames(opt.frames, &m.frame_ms[slot], slot == 0 ? &m.news_in_a : nullptr, &m.cpu_ms[slot]);
            if (slot == 0)
                m.frames_a += static_cast<size_t>(opt.frames);
        }
    }
    glutDisplayFunc(display);
    return m;
}

// One configuration's figures: the pictures, the rounds, and the kinds' own parts.
struct ConfigFigures {
    // fields has one entry per kind, and a negative value means there is no figure; report_config
    // writes an empty cell for it.
    PictureCheck pictures;
    Measured rounds;
    std::array<double, kVariants> fields{};
    double cpu_one_ms = 0, cpu_all_ms = 0;
};

ConfigFigures measure_config(const BenchOptions &opt, const Config &cfg)
{
    ConfigFigures f;
    // The window must already have this configuration's size. The rounds come before the timings
    // of the field alone, so those do not fall between measured frames.
    f.pictures = check_pictures(opt, cfg);
    f.rounds = measure(opt);
    f.cpu_one_ms = time_cpu_field();
    f.cpu_all_ms = time_cpu_field_threads();
    f.fields = time_fields();
    return f;
}

// Takes the samples by value, so the caller's vector stays as it is for the other figures drawn
// from it.
double median_of(std::vector<double> v) { return summarize(std::move(v)).median; }

// The one-minute load average: how busy the machine was besides the bench.
double load_average()
{
    double load = -1.0;
    if (FILE *f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1)
            load = -1.0;
        std::fclose(f);
    }
    return load;
}

// ---- Reporting

struct Report {
    // Opened by open_report and closed by close_report; report_config writes to them in between
    // without checking, so it must not run after open_report has returned false.
    FILE *csv = nullptr, *passes_csv = nullptr, *fields_csv = nullptr, *present_csv = nullptr;
    bool all_agree = true;
    int measured = 0; // configurations measured
    std::string key_line = "key ratios (time / time of (a)):";
    std::string share_lines, skip_lines;
    // Nine columns; the row built in report_config must have as many, in the same order.
    std::string table = "| N | size | state | variant | median ms | p25-p75 ms | fps | time / (a) | CPU ms |\n"
                        "|---:|---|---|---|---:|---:|---:|---:|---:|\n";
    unsigned long news = 0;
    size_t news_frames = 0;
};

void skip_line(Report &r, const char *line)
{
    std::fputs(line, stdout);
    r.skip_lines += line;
}

// The heading lines and the CSV files with their columns.
bool open_report(const BenchOptions &opt, Report &r)
{
    // glGetString needs a current context and may return null, which printf must not get for a %s;
    // the question mark takes its place.
    const char *renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
    const char *version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    std::printf("Ondalix bench on %s, OpenGL %s, %u cores, no GPU; window with %d samples; load average %.1f\n",
                renderer ? renderer : "?", version ? version : "?", std::thread::hardware_concurrency(), samples,
                load_average());
    std::printf("Field %d by %d (%d vertices, %d indices)\n", demo.fieldsize, demo.fieldsize,
                demo.fieldsize * demo.fieldsize, (demo.fieldsize - 1) * (demo.fieldsize - 1) * 6);
    for (size_t i = 0; i < kVariants; ++i)
        if (!variant_skipped(i).empty()) {
            char line[160];
            std::snprintf(line, sizeof line, "bench: (%s) %s skipped: %s\n", variants()[i].key, variants()[i].name,
                          variant_skipped(i).c_str());
            skip_line(r, line);
        }
    std::printf("A frame: one trip round the event loop (display callback, swap), then glFinish and XSync,\n"
                "so the picture has reached the X server (CPU ms: the CPU time of all the process's threads in "
                "it);\n%d rounds of %d frames per variant, after %d warm-up frames.\n",
                opt.rounds, opt.frames, opt.warmup);
    std::printf("Pictures agree when at most %.2f%% of the pixels differ from (a)'s by more than %d/255 in a channel\n"
                "(picture column: largest channel difference, share of pixels beyond %d/255).\n\n",
                kShareLimit * 100.0, kTolerance, kTolerance);

    // The kinds' keys and names, for the charts' columns and legends.
    if (FILE *kinds = std::fopen((opt.out + "/kinds.csv").c_str(), "w")) {
        std::fprintf(kinds, "variant,name\n");
        for (const Variant &v : variants())
            std::fprintf(kinds, "%s,%s\n", v.key, v.name);
        std::fclose(kinds);
    }
    r.csv = std::fopen((opt.out + "/results.csv").c_str(), "w");
    r.passes_csv = std::fopen((opt.out + "/passes.csv").c_str(), "w");
    r.fields_csv = std::fopen((opt.out + "/fields.csv").c_str(), "w");
    r.present_csv = std::fopen((opt.out + "/present.csv").c_str(), "w");
    // Nothing has been measured yet, so an unusable folder ends the run here and not after the
    // long rounds.
    if (!r.csv || !r.passes_csv || !r.fields_csv || !r.present_csv) {
        std::fprintf(stderr, "bench: cannot write into %s\n", opt.out.c_str());
        return false;
    }
    // The 17 names must match, in number and order, the row printed in report_config; a column
    // added here needs its value there.
    std::fprintf(r.csv, "grid,size,state,variant,name,frames,median_ms,p25_ms,p75_ms,min_ms,max_ms,fps,ratio_to_a,"
                        "cpu_median_ms,picture_max_diff,picture_pixels_over_tolerance,heightfield_share\n");
    std::fprintf(r.present_csv, "%s\n", kPresentColumns);
    std::fprintf(r.passes_csv, "grid,size,state,frame_ms");
    for (const char *name : kSplitPassNames)
        std::fprintf(r.passes_csv, ",%s", name);
    std::fprintf(r.passes_csv, "\n");
    std::fprintf(r.fields_csv, "grid,size,state");
    // The same own_part test decides the cells in report_config; if the two differed, values would
    // slide under the wrong heading.
    for (const Variant &v : variants())
        if (v.own_part)
            std::fprintf(r.fields_csv, ",%s_ms", v.key);
    std::fprintf(r.fields_csv, "\n");
    std::printf("%-10s %-8s %-32s %9s %17s %8s %7s %7s %11s\n", "size", "state", "variant", "median ms", "p25-p75 ms",
                "fps", "vs (a)", "CPU ms", "picture");
    return true;
}

void report_config(const BenchOptions &opt, const Config &cfg, const ConfigFigures &f, Report &r)
{
    const PictureCheck &pics = f.pictures;
    const Measured &m = f.rounds;
    ++r.measured;
    r.all_agree = r.all_agree && pics.agree;
    r.news += m.news_in_a;
    r.news_frames += m.frames_a;

    char line[256];
    char size[32];
    std::snprintf(size, sizeof size, "%dx%d", cfg.w, cfg.h);
    const char *state = cfg.rings ? "rings" : "default";
    const double a_median = median_of(m.frame_ms[0]);
    // The median of the per-frame shares, not the ratio of two medians, since each share pairs
    // times of one and the same frame.
    const double share = median_of(m.split_share);
    // The frame time in this row is that of the undivided (a), so it need not equal the sum of the
    // passes after it, which were each waited for.
    std::fprintf(r.passes_csv, "%d,%s,%s,%.4f", demo.fieldsize, size, state, a_median);
    for (size_t p = 0; p < kSplitPasses; ++p)
        std::fprintf(r.passes_csv, ",%.4f", median_of(m.pass_ms[p]));
    std::fprintf(r.passes_csv, "\n");
    // A skipped kind keeps 0 here, which is why the ratios from index 2 on are printed after
    // asking variant_skipped.
    std::array<double, kVariants> med{};
    for (size_t i = 0; i < kVariants; ++i) {
        const Variant &v = variants()[i];
        if (!variant_skipped(i).empty())
            continue;
        const Summary s = summarize(m.frame_ms[i]);
        const double cpu = median_of(m.cpu_ms[i]);
        med[i] = s.median;
        char picture[32];
        std::snprintf(picture, sizeof picture, "%d, %.2f%%", pics.diff[i].max_diff, pics.diff[i].share_over() * 100.0);
        // Frames per second follow from the median: 16 ms gives 62.5. Ratios are to the median of
        // (a), so (a) itself shows 1.00.
        std::printf("%-10s %-8s (%s) %-28s %9.2f %8.2f-%-8.2f %8.1f %7.2f %7.1f %11s\n", size, state, v.key, v.name,
                    s.median, s.p25, s.p75, 1000.0 / s.median, s.median / a_median, cpu, picture);
        // The last column, the field's share, is known for (a) alone; the other rows end with an
        // empty cell.
        std::fprintf(r.csv, "%d,%s,%s,%s,%s,%zu,%.4f,%.4f,%.4f,%.4f,%.4f,%.2f,%.4f,%.3f,%d,%zu,%s\n", demo.fieldsize,
                     size, state, v.key, v.name, s.count, s.median, s.p25, s.p75, s.min, s.max, 1000.0 / s.median,
                     s.median / a_median, cpu, pics.diff[i].max_diff, pics.diff[i].over,
                     i == 0 ? std::to_string(share).c_str() : "");
        char row[256];
        std::snprintf(row, sizeof row, "| %d | %s | %s | (%s) %s | %.2f | %.2f-%.2f | %.1f | %.2f | %.1f |\n",
                      demo.fieldsize, size, state, v.key, v.name, s.median, s.p25, s.p75, 1000.0 / s.median,
                      s.median / a_median, cpu);
        r.table += row;
    }
    std::snprintf(line, sizeof line,
                  "  %s %s: field pass (ripples, rings and readback, to a glFinish) "
                  "%.2f ms, %.0f%% of (a)'s frame; (a) - (b) = %.2f ms\n",
                  size, state, median_of(m.split_ms), share * 100.0, med[0] - med[1]);
    r.share_lines += line;
    std::snprintf(line, sizeof line,
                  "    (c)'s field computed on one core alone: %.2f ms; (e)'s on %u threads: %.2f ms\n", f.cpu_one_ms,
                  cpu_field_workers(), f.cpu_all_ms);
    r.share_lines += line;
    std::string own = "    each kind's own part (its field pass: the field into vbo and tx), timed to a glFinish "
                      "(median ms):";
    std::fprintf(r.fields_csv, "%d,%s,%s", demo.fieldsize, size, state);
    for (size_t i = 0; i < kVariants; ++i) {
        if (!variants()[i].own_part)
            continue;
        if (f.fields[i] >= 0.0) {
            std::snprintf(line, sizeof line, " (%s) %.2f", variants()[i].key, f.fields[i]);
            own += line;
            std::fprintf(r.fields_csv, ",%.4f", f.fields[i]);
        } else {
            // The bare comma keeps the later columns in place when a kind has no figure.
            std::fprintf(r.fields_csv, ",");
        }
    }
    std::fprintf(r.fields_csv, "\n");
    r.share_lines += own + "\n";
    std::string passes = "    passes of (a) and its swap, each timed to a glFinish (median ms):";
    for (size_t p = 0; p < kSplitPasses; ++p) {
        std::snprintf(line, sizeof line, "%s %s %.2f", p ? "," : "", kSplitPassNames[p], median_of(m.pass_ms[p]));
        passes += line;
    }
    r.share_lines += passes + "\n";
    const Summary present = summarize(m.present_ms);
    std::fprintf(r.present_csv, "%d,%s,%s,opengl,%zu,%.4f,%.4f,%.4f\n", demo.fieldsize, size, state, present.count,
                 present.median, present.p25, present.p75);
    std::snprintf(line, sizeof line, "    the clear and the swap alone (median ms): %.2f (%.2f-%.2f)\n", present.median,
                  present.p25, present.p75);
    r.share_lines += line;
    // This first ratio is (a) over (b), while those added below are the other kind over (a). With
    // medians of 4, 5 and 6 ms the line reads a/b 0.800 and then 1.50.
    std::snprintf(line, sizeof line, " %d %s %s a/b %.3f", demo.fieldsize, size, state, med[0] / med[1]);
    r.key_line += line;
    for (size_t i = 2; i < kVariants; ++i)
        if (variant_skipped(i).empty()) {
            std::snprintf(line, sizeof line, " %s/a %.2f", variants()[i].key, med[i] / med[0]);
            r.key_line += line;
        }
    r.key_line += ";";
    // Kinds that were not compared still hold the -1 set in check_pictures; testing x is enough,
    // as the three values are set together.
    for (size_t i = 1; i < kVariants; ++i)
        if (pics.field_diff[i][0] >= 0.0f)
            std::printf("  (%s)'s field against (a)'s vbo: largest difference x %.2g, y %.2g, z %.2g\n",
                        variants()[i].key, static_cast<double>(pics.field_diff[i][0]),
                        static_cast<double>(pics.field_diff[i][1]), static_cast<double>(pics.field_diff[i][2]));
    if (!pics.agree)
        std::printf("  pictures of %s %s DISAGREE (see %s/picture-*.ppm)\n", size, state, opt.out.c_str());
}

// The configurations one after another; a window the screen cannot show in
// full is skipped with a line.
void measure_configs(const BenchOptions &opt, Report &r)
{
    Display *dpy = glXGetCurrentDisplay();
    const int screen_w = DisplayWidth(dpy, DefaultScreen(dpy)), screen_h = DisplayHeight(dpy, DefaultScreen(dpy));
    for (const Config &cfg : opt.configs) {
        // Set before the window is resized, so the frames drawn while it changes, and the measured
        // ones, have the rings as asked.
        demo.rings = cfg.rings;
        char line[256];
        // Pixels off the screen cannot be read back from the X server.
        if (cfg.w > screen_w || cfg.h > screen_h) {
            std::snprintf(line, sizeof line,
                          "bench: the screen is %dx%d, too small for a %dx%d window; %dx%d %s skipped\n", screen_w,
                          screen_h, cfg.w, cfg.h, cfg.w, cfg.h, cfg.rings ? "rings" : "default");
            skip_line(r, line);
            continue;
        }
        if (!resize_to(cfg.w, cfg.h)) {
            std::snprintf(line, sizeof line, "bench: the window could not be made %dx%d (it is %dx%d); %s skipped\n",
                          cfg.w, cfg.h, demo.winwide, demo.winhigh, cfg.rings ? "rings" : "default");
            skip_line(r, line);
            continue;
        }
        // The argument is evaluated first, so the configuration is measured completely before its
        // lines are printed.
        report_config(opt, cfg, measure_config(opt, cfg), r);
    }
}

void write_text(const std::string &path, const std::string &text)
{
    if (FILE *f = std::fopen(path.c_str(), "w")) {
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
}

// The summary after the last configuration; returns the exit status.
int close_report(const BenchOptions &opt, const StartUp &s, Report &r)
{
    std::fclose(r.csv);
    std::fclose(r.passes_csv);
    std::fclose(r.fields_csv);
    std::fclose(r.present_csv);
    stop_variants();
    // Read once the variants have been stopped. The peak covers the whole life of the process, so
    // it still includes them.
    const std::array<double, 2> rss_end = resident_mib();

    std::printf("\n%s", r.share_lines.c_str());
    std::printf("\nStart-up, this run: process start to first presented frame %.1f ms (from main %.1f ms):\n"
                "  window %.1f ms, initGL %.1f ms, first frame %.1f ms (includes the driver's first-draw compiles)\n",
                s.boot_to_first_s * 1e3, s.to_first_s * 1e3, s.window_s * 1e3, s.init_s * 1e3, s.first_frame_s * 1e3);
    std::printf("  of initGL, the renderer's objects made as a whole (make_objects: programs, buffers, targets,\n"
                "  textures, ring lists; to a glFinish) %.2f ms\n"
                "  measured apart (median of 5): index generation %.3f ms, angle-map generation %.3f ms, "
                "logo decode %.2f ms\n",
                s.objects_s * 1e3, median_of(s.index_ms), median_of(s.angle_ms), median_of(s.logo_ms));
    std::printf("  resident set at the first frame %.1f MiB (peak %.1f MiB); at the end %.1f MiB (peak %.1f MiB, "
                "with the other kinds' objects)\n",
                s.rss_first[0], s.rss_first[1], rss_end[0], rss_end[1]);
    std::printf("Allocations through operator new during %zu measured frames of (a): %lu\n", r.news_frames, r.news);
    std::printf("Load average at the end: %.1f on %u cores\n", load_average(), std::thread::hardware_concurrency());
    // all_agree starts as true, so a run without a measured configuration has to be told apart
    // first or it would claim agreement.
    std::printf("Pictures: %s\n", r.measured == 0 ? "none compared"
                                  : r.all_agree   ? "all kinds agree in every configuration"
                                                  : "DISAGREE");
    std::printf("Skipped: %s\n", r.skip_lines.empty() ? "nothing" : "see the lines above");
    write_text(opt.out + "/skipped.txt", r.skip_lines);
    char startup[1024];
    std::snprintf(startup, sizeof startup,
                  "step,ms\ngrid,%d\nprocess_start_to_first_frame,%.3f\nmain_to_first_frame,%.3f\nwindow,%.3f\n"
                  "initGL,%.3f\nfirst_frame,%.3f\nmake_objects,%.3f\nindex_generation,%.4f\n"
                  "anglemap_generation,%.4f\nlogo_decode,%.3f\nrss_first_frame_mib,%.1f\n"
                  "rss_peak_first_frame_mib,%.1f\n",
                  demo.fieldsize, s.boot_to_first_s * 1e3, s.to_first_s * 1e3, s.window_s * 1e3, s.init_s * 1e3,
                  s.first_frame_s * 1e3, s.objects_s * 1e3, median_of(s.index_ms), median_of(s.angle_ms),
                  median_of(s.logo_ms), s.rss_first[0], s.rss_first[1]);
    write_text(opt.out + "/startup.csv", startup);
    write_text(opt.out + "/table.md", r.table);
    // Comes before the last line for the same reason: with no ratios gathered, the status must be
    // 1 and not the 0 of a full agreement.
    if (r.measured == 0) {
        std::printf("bench: nothing was measured: every configuration was skipped\n");
        return 1;
    }
    std::printf("%s\n", r.key_line.c_str());
    return r.all_agree ? 0 : 3;
}

} // namespace

int main(int argc, char **argv)
{
    // Taken before anything else in main, as the start-up figures count from here; the two boot
    // times follow at once so that they describe the same moment.
    const Clock::time_point t_main = Clock::now();
    const double boot_at_main = boot_seconds();
    const double boot_at_start = process_start_boot_seconds();
    // Line buffering lets progress show as it happens even when stdout is a pipe or a file, where
    // it would otherwise be held back in blocks.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    // Before glutInit, which needs a display: a usage error must not.
    ParsedArgs parsed = parse_args(argc, argv);
    switch (parsed.action) {
    case BenchAction::help: std::fputs(bench_usage_text().c_str(), stdout); return EXIT_SUCCESS;
    case BenchAction::version: std::puts(version_text().c_str()); return EXIT_SUCCESS;
    case BenchAction::usage_error: std::fprintf(stderr, "%s\n", parsed.error.c_str()); return 2;
    case BenchAction::run: break;
    }
    BenchOptions &opt = parsed.options;
    // Made absolute before the check and before start_up calls setcwd, so the folder tested is the
    // one written to.
    opt.out = prepare_out(opt.out);
    if (!writable_folder(opt.out)) {
        std::fprintf(stderr, "bench: cannot write into %s\n", opt.out.c_str());
        return 1;
    }
    // Must precede start_up, which makes the renderer's objects from demo.fieldsize.
    demo.fieldsize = parsed.grid;
    // Branches off before start_up, so this path creates no OpenGL window here; the options are
    // handed over already checked.
    if (opt.vulkan) {
        std::vector<BenchConfig> configs;
        for (const Config &c : opt.configs)
            configs.push_back({c.w, c.h, c.rings});
        return run_vulkan_bench(parsed.grid, configs, opt.rounds, opt.frames, opt.warmup, opt.out);
    }

    // From here there is a window and a current context, which setup_variants and open_report
    // need.
    const StartUp s = start_up(opt, t_main, boot_at_main, boot_at_start);
    // From here (e)'s workers run: every return below is also a return through
    // stop_variants, which the exit joins at the latest.
    if (!setup_variants())
        return 1;
    Report r;
    if (!open_report(opt, r))
        return 1;
    measure_configs(opt, r);
    return close_report(opt, s, r);
}
