#!/usr/bin/env bash
# Sets up and builds the project (scripts/setup.sh) and runs every test. Once
# they pass, builds build-asan/ with clang, AddressSanitizer,
# UndefinedBehaviorSanitizer and the fuzz targets, runs every test again
# there, then each fuzz target for a bounded number of runs. Exits non-zero
# as soon as a step fails; the fuzz targets all run, and fail together. The
# configurations are the presets of CMakePresets.json.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${QUORVEL_JOBS:-2}
fuzz_runs=${QUORVEL_FUZZ_RUNS:-20000}
fuzz_seconds=${QUORVEL_FUZZ_SECONDS:-60}
say() { printf 'test: %s\n' "$*"; }

scripts/setup.sh
ctest --preset build -j "$jobs"

say "building into build-asan/ (clang, sanitizers, fuzz targets)"
cmake --preset build-asan
cmake --build --preset build-asan -j "$jobs"
ctest --preset build-asan -j "$jobs"

# Each target works on a scratch copy of its seed corpus, so that the inputs
# it finds never land in the committed one, for a number of runs or of
# seconds, whichever ends first (the dispatcher, running whole tool calls,
# may reach the time first). A fixed seed makes a failure come back on the next run; crashing
# inputs stay in build-asan/fuzz-crashes/.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
crashes=build-asan/fuzz-crashes
mkdir -p "$crashes"
passed=0
failed=0
for seeds in fuzz/corpus/*/; do
  name=$(basename "$seeds")
  cp -r "$seeds" "$scratch/$name"
  say "fuzzing $name for $fuzz_runs runs or $fuzz_seconds seconds"
  if build-asan/bin/"fuzz_$name" -runs="$fuzz_runs" -max_total_time="$fuzz_seconds" -seed=1 \
    -artifact_prefix="$crashes/$name-" "$scratch/$name"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
  fi
done
printf 'fuzz: %d passed, %d failed\n' "$passed" "$failed"
((failed == 0))
