// The resource folder on Windows: beside the executable that GetModuleFileNameW
// names, in wide characters so that any folder name works; and the report's
// standard output, which Windows' C runtime cannot buffer line by line.
#include "desktop/platform/startup.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

namespace
{

// For the report line: UTF-8, as the page and the Linux program print.
std::string utf8(const std::wstring &text)
{
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

bool is_directory(const std::wstring &path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The executable's full path; empty when the system cannot say.
std::wstring module_path()
{
    // Paths longer than MAX_PATH are read whole.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

} // namespace

void setcwd(const char *)
{
    const std::wstring exe = module_path();
    const size_t slash = exe.find_last_of(L"\\/");
    if (slash == std::wstring::npos) {
        std::printf("No resource folder found: the program's own path is unknown\n");
        return;
    }
    // The zip's layout: resources\ beside ondalix.exe.
    const std::wstring looked = exe.substr(0, slash) + L"\\resources";
    if (is_directory(looked) && SetCurrentDirectoryW(looked.c_str()))
        return;
    std::printf("No resource folder found: looked for %s\n", utf8(looked).c_str());
}

// _IOLBF buffers fully there: each line goes out as it is written, and with the
// line ends of the Linux program (a console shows either).
void report_line_by_line()
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}
