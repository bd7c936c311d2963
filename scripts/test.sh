#!/usr/bin/env bash
# Sets up and builds the project (scripts/setup.sh) and runs every test. Once
# they pass, builds build-asan/ with clang, AddressSanitizer,
# UndefinedBehaviorSanitizer and the fuzz targets, and runs every test again
# there, the fuzz targets' bounded runs (label fuzz) among them. Exits
# non-zero as soon as a step fails. The configurations are the presets of
# CMakePresets.json.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${QUORVEL_JOBS:-2}
say() { printf 'test: %s\n' "$*"; }

scripts/setup.sh
ctest --preset build -j "$jobs"

say "building into build-asan/ (clang, sanitizers, fuzz targets)"
cmake --preset build-asan
cmake --build --preset build-asan -j "$jobs"
ctest --preset build-asan -j "$jobs"
