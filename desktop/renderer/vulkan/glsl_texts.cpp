// Writes the core's shared GLSL texts into the folder given, one file each, for
// the Vulkan shaders to include. Their `uniform` lines are left out: Vulkan's
// GLSL takes no loose uniforms, and the shaders declare the same names in
// their uniform block (frame_members.glsl, written here) and with their bindings.
#include "core/ripple_glsl.h"
#include "core/ripple_params.h"
#include "core/scene.h"
#include "desktop/renderer/vulkan/frame_uniforms.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

bool write_text(const std::string &path, const char *text)
{
    std::istringstream in(text);
    std::ofstream out(path);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("uniform ", 0) != 0)
            out << line << '\n';
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: ondalix_vulkan_glsl_texts FOLDER\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The frame's uniform block's members, as its rows give them.
    StringText members;
    write_frame_uniforms_glsl(members);
    std::ofstream(folder + "/frame_members.glsl") << members.text;
    const bool ok = write_text(folder + "/ripple.glsl", ripple_glsl) &&
                    write_text(folder + "/ring_stamp.glsl", ring_stamp_glsl) &&
                    write_text(folder + "/field_point.glsl", field_point_glsl);
    return ok ? 0 : 1;
}
