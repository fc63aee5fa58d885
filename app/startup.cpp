// Start-up and the initialisation order.
#include "app/startup.h"

#include "app/frame.h"
#include "app/projection.h"
#include "app/state.h"
#include "gpu/capability.h"
#include "heightfield/anglemap.h"
#include "heightfield/logo.h"
#include "heightfield/ripple.h"
#include "heightfield/rings.h"
#include "heightfield/target.h"
#include "input/drag.h"
#include "input/keyboard.h"
#include "input/window_manager.h"
#include "mesh/mesh.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A path that stat cannot examine counts as no directory. stat follows symbolic links, so a link
// to a directory passes.
bool is_directory(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A failure that leaves the system unable to run: the message has been printed.
[[noreturn]] void stop_start_up()
{
    std::fflush(stdout);
    std::exit(EXIT_FAILURE);
}

} // namespace

std::string find_resource_dir(const char *exe_path)
{
    std::string dir = exe_path;
    const size_t slash = dir.rfind('/');
    if (slash == std::string::npos)
        return {};
    // This drops the slash as well, because each candidate brings its own: /opt/x/bin/demo becomes
    // /opt/x/bin, and the first path tried is /opt/x/bin/resources.
    dir.resize(slash);
    for (const char *candidate : {"/resources", "/../share/ondalix"}) {
        std::string path = dir + candidate;
        if (is_directory(path))
            return path;
    }
    return {};
}

void setcwd()
{
    char path[1024];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path);
    // readlink adds no terminator and cuts a long path silently, so a count that fills the buffer
    // is taken as a truncated path. This also keeps path[n] inside the array.
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof path))
        return;
    path[n] = '\0';
    const std::string dir = find_resource_dir(path);
    if (dir.empty() || dir.size() >= sizeof path)
        return;
    if (chdir(dir.c_str()) != 0)
        return;
}

void initGL()
{
    if (!check_renderer()) // 1
        stop_start_up();
    glClearColor(0.3f, 0.4f, 0.5f, 1.0f); // 2
    setup_mesh_state();                    // 3, 4
    // Pixel rows are then read without padding to four bytes, which matters when a row's byte
    // length is not a multiple of four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1); // 5
    if (!setup_heightfield_target())       // 6
        stop_start_up();
    setup_transfer_buffer(); // 7
    setup_index_buffer();    // 8
    setup_ring_lists();      // 9
    setup_ripple_program();  // 10, 11
    setup_rings_program();   // 12
    setup_angle_map();       // 13
    setup_color_ramp();      // 14
    logo = load_texure("logo.png"); // 15
}

void create_window(int *argc, char **argv)
{
    glutInit(argc, argv);
    glutInitWindowSize(800, 600);
    // The size and the display string apply to windows created later, so both come before
    // glutCreateWindow.
    glutInitDisplayString("double rgb depth samples=4");
    glutCreateWindow("Ondalix");
    name_window_for_desktops();
}

// GLUT attaches these callbacks to the current window, so create_window has to have run first.
void register_callbacks()
{
    glutReshapeFunc(reshapeGLUT);
    glutDisplayFunc(display);
    glutKeyboardFunc(key);
    glutSpecialFunc(specialkey);
    glutMouseFunc(mouse);
    glutMotionFunc(motion);
}
