// Start-up: the window, the resource directory, the callbacks; and the two
// callbacks that are the frame loop and the window's size.
#pragma once

// Makes the resource directory the working directory: "resources" beside the
// program, else "../share/ondalix" above it. The program's own path comes from
// the system (/proc/self/exe, else argv0; GetModuleFileNameW on Windows); when no
// resource directory is found the working directory stays, with one line saying
// where it looked.
void setcwd(const char *argv0 = nullptr);

// Standard output line by line, so the report reaches a pipe before the event
// loop starts.
void report_line_by_line();

// glutInit with the command line, then the 800 by 600 window; its rendering
// context is current afterwards.
void create_window(int *argc, char **argv);
// The logo decoded from the resource directory, and the renderer's objects for
// it and demo.fieldsize, after its report; when they cannot be made, the line
// that says why and the end of the process with a failure status.
void make_renderer_objects();

// The six callbacks, registered once the renderer has made every graphics object.
void register_callbacks();

// One frame: the demo state's step, the renderer's frame, the swap, and the
// next frame asked for at once.
void display();
// Keeps the demo state's window size equal to the window's.
void reshapeGLUT(int w, int h);
