// Helpers for the end-to-end tests that drive the project's scripts: scratch
// directories, shell commands and the PNG files they leave behind.
#pragma once

#include "tests/desktop/support/x_session.h"

#include <string>

// A fresh directory under /tmp, removed with everything in it at scope exit.
class TempDir
{
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return path_; }

  private:
    std::string path_;
};

// Runs `command` with /bin/sh; returns its exit status and, in `output`, what it
// printed on stdout and stderr.
int run_shell(const std::string &command, std::string &output);

bool file_exists(const std::string &path);

// The shell's words that start `exe` (quoted), under wine for a Windows program (.exe).
std::string program_command(const std::string &exe = ONDALIX_PROGRAM);

// An RGB picture read from a PNG file; width 0 when it cannot be read.
ScreenRgb read_png(const std::string &path);
