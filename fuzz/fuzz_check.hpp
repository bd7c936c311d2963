#pragma once

#include <cstdio>
#include <cstdlib>

namespace quorvel::fuzz {

// Stops the run as a crash, which libFuzzer reports together with the input
// that caused it.
[[noreturn]] inline void failCheck(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

}  // namespace quorvel::fuzz

// A property every input must keep; the text of the condition names it in the report.
#define FUZZ_CHECK(condition) ((condition) ? void() : ::quorvel::fuzz::failCheck(#condition))
