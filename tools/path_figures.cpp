// The README's pictures of each way's data path: the diagram of key D as the
// core plans it from the renderers' tables, written as one SVG a renderer and
// way; with --check, whether the files in the folder are what it writes now.
#include "core/frame.h"
#include "desktop/renderer/opengl/path_words.h"
#include "desktop/renderer/vulkan/path_words.h"
#include "web/renderer/webgl2/path_words.h"
#include "web/renderer/webgpu/path_words.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

struct Figure {
    const char *file; // its name's first part
    const char *api;
    DataPathWords words;
};

// The window's size the pictures are planned for.
constexpr int kWide = 960, kHigh = 400;

std::string rgb(const std::array<float, 4> &c)
{
    char text[64];
    std::snprintf(text, sizeof text, "rgb(%ld,%ld,%ld)\" fill-opacity=\"%.2f", std::lround(c[0] * 255.0f),
                  std::lround(c[1] * 255.0f), std::lround(c[2] * 255.0f), static_cast<double>(c[3]));
    return text;
}

std::string escaped(const std::string &text)
{
    std::string out;
    for (const char c : text)
        out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string{c};
    return out;
}

// The plan's diagram of `path`, cropped to its backdrop, its rows turned
// from the window's bottom-up to the picture's top-down.
std::string svg(const Figure &f, VertexPath path)
{
    DemoState s;
    s.winwide = kWide;
    s.winhigh = kHigh;
    s.help = 0;
    s.datapath = 1;
    s.vertices = path;
    PassTimes none;
    none.per_pass = true;
    const FramePlan plan = plan_frame(s, none, {f.api, 0, 0, 1.0f, &f.words, nullptr});
    const OverlayBox &back = plan.datapath.boxes.front();
    const int top = back.y + back.h;
    std::ostringstream out;
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << back.w << "\" height=\"" << back.h
        << "\" viewBox=\"0 0 " << back.w << " " << back.h << "\" font-family=\"monospace\" font-size=\"13\">\n";
    out << "<rect width=\"" << back.w << "\" height=\"" << back.h << "\" fill=\"" << rgb(kClearColor) << "\"/>\n";
    for (const OverlayBox &b : plan.datapath.boxes)
        out << "<rect x=\"" << b.x - back.x << "\" y=\"" << top - (b.y + b.h) << "\" width=\"" << b.w << "\" height=\""
            << b.h << "\" fill=\"" << rgb(b.color) << "\"/>\n";
    for (const OverlayText &t : plan.datapath.texts)
        out << "<text x=\"" << t.x - back.x << "\" y=\"" << top - t.y << "\" textLength=\"" << 8 * t.text.size()
            << "\" lengthAdjust=\"spacingAndGlyphs\" fill=\"" << rgb(t.color) << "\">" << escaped(t.text)
            << "</text>\n";
    out << "</svg>\n";
    return out.str();
}

} // namespace

int main(int argc, char **argv)
{
    const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (!(argc == 2 || check)) {
        std::fputs("usage: ondalix-path-figures [--check] DIR\n", stderr);
        return 2;
    }
    const std::string dir = argv[argc - 1];
    const Figure figures[] = {
        {"opengl", "OpenGL 2", opengl_data_path_words()},
        {"vulkan", "Vulkan", vulkan_data_path_words()},
        {"webgl2", "WebGL 2", webgl2_data_path_words(true)},
        {"webgpu", "WebGPU", webgpu_data_path_words(0)},
    };
    int wrong = 0;
    for (const Figure &f : figures)
        for (const VertexWay &way : kVertexWays) {
            if (!f.words.stage[static_cast<size_t>(way.path)][0])
                continue;
            const std::string path = dir + "/" + f.file + "-" + way.name + ".svg", text = svg(f, way.path);
            if (check) {
                std::ifstream in(path);
                std::stringstream was;
                was << in.rdbuf();
                if (!in || was.str() != text) {
                    std::printf("%s is not what the table makes now: run ondalix-path-figures %s\n", path.c_str(),
                                dir.c_str());
                    ++wrong;
                }
                continue;
            }
            std::ofstream(path) << text;
        }
    return wrong == 0 ? 0 : 1;
}
