// Defaults of the sanitizer runtimes for the test binaries of the sanitizer
// build; the variables ASAN_OPTIONS, LSAN_OPTIONS and UBSAN_OPTIONS still win.

// Read by the runtimes before main, under these fixed names.
extern "C" {

__attribute__((visibility("default"), used)) const char *__asan_default_options()
{
    return "detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1";
}

__attribute__((visibility("default"), used)) const char *__lsan_default_options()
{
    return "print_suppressions=0:suppressions=" ONDALIX_LSAN_SUPPRESSIONS;
}

__attribute__((visibility("default"), used)) const char *__ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
}

// A library unloaded before the leak check at exit leaves its leaks without a
// name ("<unknown module>"), where no suppression by library can match them:
// the window system and the Vulkan loader unload their drivers and layers as
// they end. The test binaries of this build keep every library they load.
extern "C" __attribute__((visibility("default"), used)) int dlclose(void *) { return 0; }
