// Every shader text of the desktop renderer, as the renderer assembles it,
// through glslangValidator's strict reading of its GLSL version: a driver that
// accepts less than Mesa does must still compile them.
#include "desktop/renderer/opengl/field.h"
#include "desktop/renderer/opengl/vertices.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

struct ShaderText {
    const char *file; // the suffix names the stage for glslangValidator
    std::string text;
};

// The validator's verdict and report on one text, through a file of its name.
std::pair<int, std::string> validate(const ShaderText &shader)
{
    char dir[] = "/tmp/ondalix-shaders-XXXXXX";
    if (mkdtemp(dir) == nullptr)
        return {-1, "no temporary folder"};
    const std::string path = std::string(dir) + "/" + shader.file;
    std::ofstream(path) << shader.text;
    // -d: a text without #version is GLSL 1.10, as the desktop GL takes it.
    const std::string command = std::string(ONDALIX_GLSLANG) + " -d " + path + " 2>&1";
    std::string out;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return {-1, "cannot run " ONDALIX_GLSLANG};
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        out += buffer;
    const int status = pclose(pipe);
    std::remove(path.c_str());
    rmdir(dir);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(ShaderTexts, EveryDesktopShaderPassesGlslangValidator)
{
    const ShaderText shaders[] = {
        {"ripple.vert", ripplevs},
        {"ripple.frag", ripplefs},
        {"rings.frag", bluefs},
        {"fetch.vert", fetchvs},
        {"feedback.vert", feedback_source()},
        {"field.comp", compute_source()},
    };
    for (const ShaderText &shader : shaders) {
        const auto [status, report] = validate(shader);
        EXPECT_EQ(status, 0) << shader.file << ":\n" << report << "\n" << shader.text;
    }
}

// The check itself: a rectangle sampler without its extension is refused in
// GLSL 1.10, which Mesa alone would let pass.
TEST(ShaderTexts, GlslangValidatorRefusesARectangleSamplerWithoutItsExtension)
{
    const auto [status, report] = validate(
        {"bare.frag", "uniform sampler2DRect s;\nvoid main() { gl_FragColor = texture2DRect(s, vec2(0.5)); }\n"});
    EXPECT_NE(status, 0) << report;
}

} // namespace
