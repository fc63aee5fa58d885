// Each row's name asked of GLUT's extension list; the float row is also met by
// GL_ARB_texture_float.
#include "desktop/renderer/opengl/capability.h"

#include "core/report.h"
#include "desktop/renderer/opengl/objects.h"

#include <GL/freeglut.h>

#include <array>
#include <cstdio>

bool check_renderer()
{
    const char *version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
    const char *renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
    gl2().glCoreVersion = parse_core_version(version);

    std::array<bool, kExtensionRows> advertised{};
    for (int i = 0; i < kExtensionRows; ++i)
        advertised[static_cast<size_t>(i)] = glutExtensionSupported(gl2().extension[static_cast<size_t>(i)].name) != 0;
    bool &float_row = advertised[kExtensionRows - 1];
    float_row = float_row_advertised(float_row, glutExtensionSupported("GL_ARB_texture_float") != 0);

    const bool rows_met = evaluate_rows(gl2().extension, advertised, gl2().glCoreVersion);
    const bool required = rows_met && core_version_met(gl2().glCoreVersion);
    // The line that says a required row is missing is the caller's to tell.
    std::fputs(capability_report(renderer, version, gl2().extension, true).c_str(), stdout);
    return required;
}
