// Built into every program of a sanitized build (see sanitizers.cmake).
//
// Tests start programs with a bare environment, and MCP hosts do the same,
// so the options live in the programs themselves rather than in
// ASAN_OPTIONS (which, when set, still adds to and overrides these). The
// first report of any sanitizer, leaks at exit included, ends the program
// with exit status 86, which no program of this project uses otherwise:
// test harnesses look for it.

extern "C" {

const char* __asan_default_options() {
    return "halt_on_error=1:exitcode=86:detect_leaks=1:detect_stack_use_after_return=1:"
           "check_initialization_order=1:strict_init_order=1";
}

const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1:exitcode=86"; }

const char* __lsan_default_options() { return "exitcode=86:print_suppressions=0"; }

// fontconfig, which librsvg draws text through, keeps its font caches for the
// life of the process and never frees them: not a leak of ours.
const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

}
