// Ondalix: a rippling height field rendered on the GPU and drawn straight from
// the buffer it was read into.
#include "core/state.h"
#include "desktop/platform/options.h"
#include "desktop/platform/startup.h"
#include "desktop/renderer/opengl/renderer.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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
    create_window(&argc, argv);
    setcwd(argv[0]);
    make_renderer_objects();
    if (options.vertices) {
        std::string why;
        if (!opengl2_renderer.prepare_path(*options.vertices, why)) {
            std::puts(why.c_str());
            return EXIT_FAILURE;
        }
        demo.vertices = *options.vertices;
        demo.status = 1;
    }
    register_callbacks();
    glutMainLoop();
    return 0;
}
