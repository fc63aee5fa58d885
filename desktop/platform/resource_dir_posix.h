// Where the program lies on a POSIX system, and the resource folder beside it:
// the pieces of setcwd, for the tests.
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
