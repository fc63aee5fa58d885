// The initialisation order and the frame order.
#include "desktop/renderer/renderer.h"

#include "core/scene.h"
#include "core/state.h"
#include "desktop/renderer/capability.h"
#include "desktop/renderer/field.h"
#include "desktop/renderer/objects.h"
#include "desktop/renderer/screen.h"
#include "desktop/renderer/vertices.h"

#include <cstdio>
#include <cstdlib>

namespace
{

// A failure that leaves the system unable to run: the message has been printed.
[[noreturn]] void stop_start_up()
{
    std::fflush(stdout);
    std::exit(EXIT_FAILURE);
}

} // namespace

void initGL()
{
    // The capability check, and the field's size against the renderer's limits.
    if (!check_renderer() || !check_field_limits())
        stop_start_up();
    glClearColor(kClearColor[0], kClearColor[1], kClearColor[2], kClearColor[3]);
    setup_mesh_state(); // fog, and the height as the ramp's coordinate
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (!setup_heightfield_target())
        stop_start_up();
    setup_transfer_buffer();
    setup_index_buffer();
    // The two largest objects are made: a renderer short of memory has said so by now.
    if (!check_field_memory())
        stop_start_up();
    setup_ring_lists();
    setup_ripple_program();
    setup_rings_program();
    setup_angle_map();
    setup_color_ramp();
    logo = load_texture("logo.png");
    check_vertex_paths();
}

void render_frame(const FramePasses &passes)
{
    passes.field();
    draw_preview();
    if (demo.showmesh)
        passes.mesh();
    if (demo.help)
        drawHelp();
}

void render_frame() { render_vertex_path_frame(); }
