# Sanitizer and fuzzing build options.
option(QUORVEL_FUZZ "Build the libFuzzer targets (clang only)" OFF)
