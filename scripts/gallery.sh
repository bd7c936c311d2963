#!/usr/bin/env bash
# Draws every built-in type as a card with sample values: the generated
# workspace (bench/gallery_workspace.cpp) through quorvel_render.
#
# Usage: scripts/gallery.sh [OUT.png]   (default: docs/gallery.png)
# Needs a build (scripts/setup.sh); GALLERY_BIN_DIR names another folder of binaries.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/gallery.png}
bin=${GALLERY_BIN_DIR:-build/bin}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bin/bench_gallery_workspace" "$work/gallery.json"
"$bin/quorvel_render" --format png -o "$out" "$work/gallery.json"
echo "gallery: $out"
