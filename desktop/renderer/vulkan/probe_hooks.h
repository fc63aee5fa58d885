// What the tests' probe (probe.cpp, testing.h) sees and changes inside the
// renderer. The program is built without it: there these are empty, and a
// frame does nothing for the tests.
#pragma once

#include "core/timing.h"

#include <string>

// A frame's access to an object the frames in flight share, or a barrier, as recorded.
struct VulkanAccess {
    enum Kind { read, write, barrier } kind;
    std::string object;            // empty for a barrier over all of them
    unsigned long long stages = 0; // a read's or write's stage; a barrier's first scope
    unsigned long long then = 0;   // a barrier's second scope
};

#if ONDALIX_VULKAN_PROBE
void probe_frame_begins();
void probe_access(VulkanAccess::Kind kind, const char *object, unsigned long long stages, unsigned long long then);
bool probe_skips_frame_barrier();
bool probe_holds_field();
void probe_reading(TimedPass pass, const PassReading &reading);
bool probe_validates();
void probe_validation_message(const char *message);
bool probe_withholds(const char *row);
#else
inline void probe_frame_begins() {}
inline void probe_access(VulkanAccess::Kind, const char *, unsigned long long, unsigned long long) {}
constexpr bool probe_skips_frame_barrier() { return false; }
constexpr bool probe_holds_field() { return false; }
inline void probe_reading(TimedPass, const PassReading &) {}
constexpr bool probe_validates() { return false; }
inline void probe_validation_message(const char *) {}
constexpr bool probe_withholds(const char *) { return false; }
#endif
