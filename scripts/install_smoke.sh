#!/usr/bin/env bash
# Installs a build into a temporary folder the way the package does and checks
# the installed programs from an empty working folder: the installed files,
# `quorvel_mcp --help`, a picture drawn by `quorvel_render`, and an MCP Inspector CLI session with the installed
# quorvel_mcp against the installed quorvel_canvas_dev (tools listed, the
# sample workspace's bundle resource read). Then it builds the Debian package
# with cpack and checks its files and its shared-library dependencies.
# Nothing is installed on the machine itself and no network is needed.
#
# Usage: scripts/install_smoke.sh [BUILD_DIR]   (default: build)
# CMAKE_COMMAND and CPACK_COMMAND name the tools when they are not on PATH.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "${1:-$source_dir/build}" && pwd)
cmake=${CMAKE_COMMAND:-cmake}
cpack=${CPACK_COMMAND:-cpack}
inspector=$source_dir/tests/e2e/node_modules/.bin/mcp-inspector-cli

say() { printf 'install smoke: %s\n' "$*"; }
fail() {
  say "FAILED: $*" >&2
  exit 1
}

[[ -x $inspector ]] || fail "$inspector is missing: run scripts/setup.sh"

source "$source_dir/scripts/lib/canvas_dev.sh"
work=$(mktemp -d)
trap 'canvas_dev_stop; rm -rf "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Every file that installing puts in place, relative to the root.
expected_files=$'usr/bin/quorvel_canvas_dev\nusr/bin/quorvel_mcp\nusr/bin/quorvel_render\nusr/share/doc/quorvel-mcp/README.md'

# 1. Install into a staging root, as a package build does.
root=$work/root
DESTDIR=$root "$cmake" --install "$build_dir" --prefix /usr >"$work/install.log" ||
  fail "cmake --install: $(cat "$work/install.log")"
installed_files=$(cd "$root" && find . -not -type d | sed 's|^\./||' | LC_ALL=C sort)
[[ $installed_files == "$expected_files" ]] || fail "installed files differ:"$'\n'"$installed_files"
bin=$root/usr/bin
say "installed: ${installed_files//$'\n'/, }"

# 2. The programs run from a folder that has nothing of the source tree.
# Inspector CLI 1.0.5 tests for "../package.json" from the working folder but
# loads that path relative to its own file, which finds its own package.json;
# without one in the parent folder it stops, so the parent gets an empty one.
run=$work/host/run
mkdir -p "$run"
printf '{}\n' >"$work/host/package.json"
cd "$run"
help_first_line=$("$bin/quorvel_mcp" --help | head -n 1)
[[ $help_first_line == "QUORVEL MCP" ]] || fail "quorvel_mcp --help starts with: $help_first_line"
# The picture program draws with librsvg and the system's fonts.
"$bin/quorvel_render" --format png -o "$work/demo.png" "$source_dir/canvas_dev/sample/demo.json" ||
  fail "quorvel_render could not draw the sample"
[[ $(head -c 4 "$work/demo.png" | od -An -c | tr -d ' ') == '211PNG' ]] || fail "quorvel_render wrote no PNG"

# 3. The installed canvas server with its built-in sample workspace; timeout
# ends it even if this script is killed before its clean-up runs.
canvas_dev_start "$work" timeout 300 "$bin/quorvel_canvas_dev" --data "$work/data" --port 0 --sample ||
  fail "quorvel_canvas_dev did not start"
say "canvas at $canvas_url"

# 4. The MCP Inspector CLI starts the installed quorvel_mcp as a host would.
inspect() {
  timeout 60 "$inspector" --cli -e "QUORVEL_URL=$canvas_url" "$bin/quorvel_mcp" "$@"
}
inspect --method tools/list >"$work/tools.json" 2>"$work/inspector.err" ||
  fail "inspector tools/list: $(cat "$work/inspector.err")"
inspect --method resources/read --uri quorvel://demo/bundle >"$work/bundle.json" 2>"$work/inspector.err" ||
  fail "inspector resources/read: $(cat "$work/inspector.err")"

node - "$work/tools.json" "$work/bundle.json" "$source_dir/canvas_dev/sample/demo.json" <<'EOF' || fail "inspector output"
const fs = require("fs");
const assert = require("assert/strict");
const [toolsFile, bundleFile, sampleFile] = process.argv.slice(2);
const read = (file) => JSON.parse(fs.readFileSync(file, "utf8"));

const names = read(toolsFile).tools.map((tool) => tool.name);
assert.deepEqual(names, ["list_workspaces", "get_scene", "get_node", "node_text", "types", "add_node",
  "update_node", "delete_node", "add_edge", "run_hook", "code_schema", "get_picture"]);

const { contents } = read(bundleFile);
assert.equal(contents.length, 1);
assert.equal(contents[0].uri, "quorvel://demo/bundle");
assert.equal(contents[0].mimeType, "application/json");
const sample = read(sampleFile);
delete sample.assetsB64;
assert.deepEqual(JSON.parse(contents[0].text), sample);
console.log(`install smoke: ${names.length} tools listed; bundle of demo read, ${sample.tree.length} top-level nodes`);
EOF

# 5. The Debian package: the same files, and dependencies on the shared libraries.
"$cpack" -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.log")"
debs=("$work"/package/quorvel-mcp_*.deb)
[[ -f ${debs[0]} ]] || fail "cpack made no quorvel-mcp package: $(cat "$work/cpack.log")"
package_files=$(dpkg-deb -c "${debs[0]}" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | LC_ALL=C sort)
[[ $package_files == "$expected_files" ]] || fail "package files differ:"$'\n'"$package_files"
depends=$(dpkg-deb -f "${debs[0]}" Depends)
for library in libc6 libstdc++6 libssl libicu libboost-json libboost-url librsvg2; do
  [[ ", $depends" == *", $library"* ]] || fail "Depends lacks $library: $depends"
done
say "package ${debs[0]##*/}, Depends: $depends"
say "passed"
