#!/usr/bin/env bash
# Prepares a Debian 12 machine for this project and builds it into build/:
# installs the missing system packages, the Node.js packages of the
# end-to-end tests, then configures and builds. Safe to run again: each step
# does only what is missing or out of date.
set -euo pipefail
cd "$(dirname "$0")/.."

say() { printf 'setup: %s\n' "$*"; }

# 1. System packages.
packages=(
  cmake ninja-build g++ pkg-config ccache
  libboost1.81-dev libboost-json1.81-dev libboost-url1.81-dev
  libicu-dev libssl-dev libgtest-dev libgmock-dev libbenchmark-dev
  nodejs npm ca-certificates
  # The sanitized build of scripts/test.sh: clang, its sanitizer and libFuzzer
  # runtimes (not pulled in by clang without recommends), llvm-symbolizer.
  clang libclang-rt-14-dev llvm
  dpkg-dev file
  # quorvel_render's PNG output and its fonts; the local canvas server's
  # outlines of mounted source trees.
  librsvg2-dev fonts-dejavu-core universal-ctags
  # Markdown card bodies in pictures.
  libmd4c-dev
  # The browser of the MCP App view's end-to-end test.
  chromium
)
installed() { [[ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" == "install ok installed" ]]; }
missing=()
for package in "${packages[@]}"; do
  installed "$package" && continue
  # Some Node.js builds ship npm themselves and conflict with the npm package.
  [[ $package == npm ]] && installed nodejs && command -v npm >/dev/null && continue
  missing+=("$package")
done
if ((${#missing[@]})); then
  as_root=()
  ((EUID == 0)) || as_root=(sudo)
  say "installing ${missing[*]}"
  "${as_root[@]}" apt-get update
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${missing[@]}"
fi

# 2. The Node.js packages, each folder reinstalled when its lockfile changes:
# the MCP client and browser driver of the end-to-end tests, and the canvas
# view's bundler and MCP Apps package (to rebuild or check its bundle).
for folder in tests/e2e web/app_view; do
  stamp=$folder/node_modules/.quorvel-lock.sha256
  lock_sum=$(sha256sum "$folder/package-lock.json" | cut -d' ' -f1)
  if [[ ! -f $stamp || "$(cat "$stamp")" != "$lock_sum" ]]; then
    say "npm ci in $folder"
    (cd "$folder" && npm ci --no-audit --no-fund)
    printf '%s\n' "$lock_sum" >"$stamp"
  fi
done

# 3. Configure and build (the preset "build" of CMakePresets.json).
say "building into build/"
cmake --preset build
cmake --build --preset build -j "${QUORVEL_JOBS:-2}"
