// Helpers for the end-to-end tests that drive the project's scripts.
#include "tests/desktop/support/shell.h"

#include "core/png_decode.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>

// Runs shell commands through popen, with stderr folded into the captured text, and uses the same
// route to delete a scratch directory that mkdtemp made when its owner goes out of scope. PNG
// files are decoded and repacked as three bytes a pixel, and a decoding error leaves the picture
// at width 0.
TempDir::TempDir()
{
    char name[] = "/tmp/ondalix-test-XXXXXX";
    if (!mkdtemp(name))
        throw std::runtime_error("mkdtemp");
    path_ = name;
}

TempDir::~TempDir()
{
    std::string ignored;
    run_shell("rm -rf '" + path_ + "'", ignored);
}

int run_shell(const std::string &command, std::string &output)
{
    output.clear();
    FILE *pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return -1;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        output.append(buf, n);
    const int status = pclose(pipe);
    // A shell that exits with 3 gives 3; one ended by a signal gives -1, as a failed popen does.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool file_exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::string program_command(const std::string &exe) { return (exe.ends_with(".exe") ? "wine '" : "'") + exe + "'"; }

ScreenRgb read_png(const std::string &path)
{
    const DecodedImage img = decode_png(path.c_str());
    ScreenRgb out;
    if (!img.error.empty())
        return out;
    out.width = static_cast<int>(img.width);
    out.height = static_cast<int>(img.height);
    out.rgb.reserve(img.view().size() * 3);
    for (const uint32_t p : img.view()) {
        // The casts keep the low byte of each shift, so 0x4C6680 becomes 76, 102, 128.
        out.rgb.push_back(static_cast<unsigned char>(p >> 16));
        out.rgb.push_back(static_cast<unsigned char>(p >> 8));
        out.rgb.push_back(static_cast<unsigned char>(p));
    }
    return out;
}
