// The resource folder on a POSIX system: beside /proc/self/exe, or beside the
// program that argv[0] names; and the report's standard output line by line.
#include "desktop/platform/resource_dir_posix.h"
#include "desktop/platform/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

bool is_directory(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

std::vector<std::string> resource_candidates(const char *exe_path)
{
    std::string dir = exe_path;
    const size_t slash = dir.rfind('/');
    if (slash == std::string::npos)
        return {};
    dir.resize(slash);
    return {dir + "/resources", dir + "/../share/ondalix"};
}

std::string find_resource_dir(const char *exe_path)
{
    // A directory that cannot be searched holds no logo that could be opened.
    for (const std::string &path : resource_candidates(exe_path))
        if (is_directory(path) && access(path.c_str(), X_OK) == 0)
            return path;
    return {};
}

std::string exe_from_argv0(const char *argv0, const char *path_env)
{
    if (argv0 == nullptr || argv0[0] == '\0')
        return {};
    if (std::strchr(argv0, '/') != nullptr)
        return argv0;
    const std::string dirs = path_env ? path_env : "";
    for (size_t at = 0; at <= dirs.size();) {
        size_t end = dirs.find(':', at);
        if (end == std::string::npos)
            end = dirs.size();
        // An empty entry would mean the working directory, which says nothing
        // about where the program lies.
        if (end > at) {
            const std::string candidate = dirs.substr(at, end - at) + "/" + argv0;
            struct stat st;
            if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        at = end + 1;
    }
    return {};
}

void setcwd(const char *argv0)
{
    // Paths longer than any fixed buffer are read whole.
    std::string exe(256, '\0');
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size());
        if (n <= 0) {
            exe = exe_from_argv0(argv0, std::getenv("PATH"));
            break;
        }
        if (static_cast<size_t>(n) < exe.size()) {
            exe.resize(static_cast<size_t>(n));
            break;
        }
        exe.resize(exe.size() * 2);
    }
    const std::string dir = find_resource_dir(exe.c_str());
    if (!dir.empty() && chdir(dir.c_str()) == 0)
        return;
    const std::vector<std::string> looked = resource_candidates(exe.c_str());
    if (looked.size() == 2)
        std::printf("No resource folder found: looked for %s and %s\n", looked[0].c_str(), looked[1].c_str());
    else
        std::printf("No resource folder found: the program's own path is unknown\n");
}

void report_line_by_line() { std::setvbuf(stdout, nullptr, _IOLBF, 0); }
