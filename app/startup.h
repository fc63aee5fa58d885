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

// glutInit, the window, setcwd and initGL; then the callbacks.
void create_window(int *argc, char **argv);
void register_callbacks();
