// Start-up: the window, the resource directory, the one-time graphics
// initialisation and the callbacks.
#pragma once

#include <string>

// Resource directory for an executable at `exe_path`: "resources" beside it,
// else "../share/ondalix" above it; empty when neither exists.
std::string find_resource_dir(const char *exe_path);

// Makes the resource directory the working directory; silently leaves it
// unchanged when there is none.
void setcwd();

// The fifteen steps of the one-time initialisation. Ends the process with a
// failure status when the renderer lacks a feature or the target cannot be made.
void initGL();

// glutInit with the command line, then the 800 by 600 window; its rendering
// context is current afterwards.
void create_window(int *argc, char **argv);
// The six callbacks, registered once initGL has made every graphics object.
void register_callbacks();
