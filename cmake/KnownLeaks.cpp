// Part of every program of a sanitizer build.

// Fontconfig, which both Qt and Poppler use, keeps its caches to the end, by offsets that the leak checker cannot
// follow.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

// A test host takes anything that a sanitizer prints for a report.
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
