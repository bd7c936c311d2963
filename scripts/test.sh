#!/usr/bin/env bash
# Sets up and builds the project (scripts/setup.sh), then runs every test.
# The exit status is ctest's.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
exec ctest --test-dir build --output-on-failure -j "${QUORVEL_JOBS:-2}" --timeout 300
