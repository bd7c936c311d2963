#!/usr/bin/env bash
# Benchmarks quorvel_mcp tool calls on generated workspaces of 1,000, 10,000
# and 100,000 cards (bench/mcp_bench.py) and rewrites the results section of
# bench/README.md.
#
#   scripts/bench.sh            full run, updates bench/README.md
#   scripts/bench.sh --quick    N=200, 2 calls per kind; a smoke run that only
#                               prints its table (README untouched)
#
# Builds Release binaries into build-bench/ when needed (QUORVEL_JOBS sets the
# job count, default 2). BENCH_SIZES / BENCH_CALLS override the sizes and the
# calls per kind of a full run; BENCH_BUILD_DIR another build folder (its
# binaries are used as they are, without building).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

quick=0
for arg in "$@"; do
    case "$arg" in
        --quick) quick=1 ;;
        -h|--help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "bench.sh: unknown argument $arg" >&2; exit 2 ;;
    esac
done

if [ "$quick" = 1 ]; then
    sizes=200; calls=2
else
    sizes=${BENCH_SIZES:-1000,10000,100000}; calls=${BENCH_CALLS:-20,10,3}
fi

build=${BENCH_BUILD_DIR:-build-bench}
if [ -z "${BENCH_BUILD_DIR:-}" ]; then
    if [ ! -f "$build/build.ninja" ]; then
        cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_BUILD_TESTS=OFF >/dev/null
    fi
    ninja -C "$build" -j "${QUORVEL_JOBS:-2}" quorvel_mcp quorvel_canvas_dev >/dev/null
fi
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)

tmp=$(mktemp -d)
server_pid=
cleanup() {
    if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
    rm -rf "$tmp"
}
trap cleanup EXIT

mkdir "$tmp/data"
"$build/bin/quorvel_canvas_dev" --data "$tmp/data" --port 0 >"$tmp/server.out" 2>"$tmp/server.err" &
server_pid=$!
url=
for _ in $(seq 1 100); do
    url=$(sed -n 's/.*listening on \(http:[^ ]*\).*/\1/p' "$tmp/server.out" | head -n1)
    [ -n "$url" ] && break
    kill -0 "$server_pid" 2>/dev/null || { cat "$tmp/server.err" >&2; exit 1; }
    sleep 0.1
done
[ -n "$url" ] || { echo "bench.sh: canvas server did not start" >&2; exit 1; }

command=(python3 bench/mcp_bench.py --mcp "$build/bin/quorvel_mcp" --url "$url" --data "$tmp/data"
         --sizes "$sizes" --calls "$calls" --stderr-log "$tmp/mcp.err")
"${command[@]}" >"$tmp/table.md"
cat "$tmp/table.md"

[ "$quick" = 1 ] && exit 0

readme=bench/README.md
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n1)
{
    echo "<!-- results: rewritten by scripts/bench.sh -->"
    echo "Run on $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, ${cpu:-unknown CPU}, $(uname -sr);"
    echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg) (other builds and tests may share the machine)."
    echo
    echo "Binaries: \`$build/bin\` (${build_type:-unknown} build of $(git rev-parse --short HEAD 2>/dev/null || echo '?'))."
    echo "Command: \`scripts/bench.sh\` (sizes $sizes, calls per kind $calls), i.e."
    echo "\`python3 bench/mcp_bench.py --mcp $build/bin/quorvel_mcp --url URL --data DIR --sizes $sizes --calls $calls\`."
    echo "Each cell: median / p90 in ms over the calls of one run."
    echo
    cat "$tmp/table.md"
    echo "<!-- end of results -->"
} >"$tmp/results.md"
if [ -f "$readme" ] && grep -q '^<!-- results: rewritten by scripts/bench.sh -->$' "$readme"; then
    python3 - "$readme" "$tmp/results.md" <<'EOF'
import re, sys
readme, results = sys.argv[1], open(sys.argv[2]).read()
text = open(readme).read()
text = re.sub(r"<!-- results: rewritten by scripts/bench.sh -->.*?<!-- end of results -->\n",
              lambda _: results, text, flags=re.S)
open(readme, "w").write(text)
EOF
else
    cat "$tmp/results.md" >>"$readme"
fi
echo "bench.sh: results written to $readme" >&2
