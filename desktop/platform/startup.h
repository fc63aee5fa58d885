// Start-up: the window, the resource directory, the callbacks; and the two
// callbacks that are the frame loop and the window's size.
#pragma once

#include <string>
#include <vector>

// Resource directory for an executable at `exe_path`: "resources" beside it,
// else "../share/ondalix" above it, the first that can be entered; empty when
// neither can.
std::string find_resource_dir(const char *exe_path);
// The two places find_resource_dir looks, in its order.
std::vector<std::string> resource_candidates(const char *exe_path);

// The program's path as argv[0] gives it, for when /proc/self/exe cannot be
// read: a name with a slash as it stands, a bare name looked up in `path_env`
// (PATH) like the shell does; empty when it cannot be found.
std::string exe_from_argv0(const char *argv0, const char *path_env);

// Makes the resource directory the working directory. The program's own path
// comes from /proc/self/exe, else from argv0; when no resource directory is
// found the working directory stays, with one line saying where it looked.
void setcwd(const char *argv0 = nullptr);

// glutInit with the command line, then the 800 by 600 window; its rendering
// context is current afterwards.
void create_window(int *argc, char **argv);
// The six callbacks, registered once initGL has made every graphics object.
void register_callbacks();

// One frame: the demo state's step, the renderer's frame, the swap, and the
// next frame asked for at once.
void display();
// Keeps the demo state's window size equal to the window's.
void reshapeGLUT(int w, int h);
