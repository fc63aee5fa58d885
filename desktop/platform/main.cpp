// Ondalix: a rippling height field rendered on the GPU and drawn straight from
// the buffer it was read into.
#include "core/state.h"
#include "desktop/platform/options.h"
#include "desktop/platform/program.h"
#include "desktop/platform/startup.h"
#include "desktop/platform/vulkan_window.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>

namespace
{

// Each API's window and its start: freeglut's on OpenGL, GLFW's on Vulkan.
struct ApiWindow {
    void (*create)(int &argc, char **argv);
    void (*make_objects)();
    int (*run)();
};

ApiWindow api_window(DesktopApi api)
{
    switch (api) {
    case DesktopApi::opengl:
        return {[](int &argc, char **argv) { create_window(&argc, argv); }, make_renderer_objects,
                [] {
                    register_callbacks();
                    glutMainLoop();
                    return 0;
                }};
    case DesktopApi::vulkan:
        return {[](int &argc, char **argv) { create_vulkan_window(argc, argv); }, make_objects_or_exit,
                run_vulkan_window};
    }
    return {};
}

} // namespace

int main(int argc, char **argv)
{
    report_line_by_line();

    // Before glutInit, which needs a display: --help and --version must not.
    const Options options = parse_options({argv + 1, argv + argc});
    switch (options.action) {
    case OptionAction::help: std::fputs(usage_text().c_str(), stdout); return EXIT_SUCCESS;
    case OptionAction::version: std::puts(version_text().c_str()); return EXIT_SUCCESS;
    case OptionAction::usage_error: std::fprintf(stderr, "%s\n", options.error.c_str()); return 2;
    case OptionAction::run: break;
    }

    demo.fieldsize = options.grid;
    const ApiWindow window = api_window(options.api);
    window.create(argc, argv);
    setcwd(argv[0]);
    window.make_objects();
    // The path's own line says why it cannot run here.
    if (options.vertices && !start_vertex_path(*options.vertices))
        return EXIT_FAILURE;
    return window.run();
}
