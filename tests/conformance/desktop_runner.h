// The runner's core on the desktop, that each desktop renderer's test binary
// plugs its adapter into: one gtest per case, named <api>.<Case>, the case's
// steps run to their end in a loop, its failures as the test's, a case that
// cannot apply to the API skipped with its reason.
#pragma once

#include "tests/conformance/conformance.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct DesktopRunner {
    // The suite's name in gtest's output: the renderer's API.
    const char *api = nullptr;
    // Opens the window and makes the renderer's objects for the default field
    // with the adapter's logo; false after printing why, and the binary ends.
    std::function<bool(int &argc, char **argv)> start;
    // The adapter for the next case, asked again before each.
    std::function<ConformanceAdapter()> adapter;
    // Before and after each case: what the API itself says of it (a GL error,
    // the validation layer's messages), as the test's failures.
    std::function<void()> before_case;
    std::function<std::vector<std::string>()> after_case;
    // After the last case, before the binary ends.
    std::function<void()> end;
    // Cases this renderer is known to fail, with why: each must still fail (its
    // lines are printed), and one that passes fails until it is taken off.
    std::vector<std::pair<std::string, std::string>> expected_failures;
};

// Registers the cases and runs them; main's status.
int run_desktop_conformance(int argc, char **argv, const DesktopRunner &runner);
