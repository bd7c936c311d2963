#!/usr/bin/env bash
# Runs every benchmark of bench/ and rewrites the results section of
# bench/README.md:
#   - quorvel_mcp against the TypeScript SDK reference server: protocol
#     overhead (ping, tools/list of both eras) and start-up
#     (bench/versus_reference.py);
#   - quorvel_mcp --http against the TypeScript SDK v2 server: requests/s,
#     p50 and p99 with 1, 8 and 64 clients (bench/http_versus_reference.py);
#   - tool latency, floor and peak RSS on generated workspaces of 1,000,
#     10,000 and 100,000 cards (bench/tool_latency.py).
#
#   scripts/bench.sh            full run (several minutes), updates bench/README.md
#   scripts/bench.sh --quick    smoke run: tiny sizes and few calls, prints the
#                               tables only (README untouched, nothing written
#                               into the source tree)
#
# Builds Release binaries into build-bench/ when needed (QUORVEL_JOBS sets the
# job count, default 2). BENCH_BUILD_DIR names another build folder whose
# binaries are used as they are, without building (the ctest smoke run uses
# its own). A full run's counts can be changed with BENCH_SIZES, BENCH_CALLS
# (calls per kind, one per size), BENCH_PINGS, BENCH_LISTS, BENCH_STARTS and
# BENCH_HTTP_REQUESTS (per HTTP series, split among its clients).
# Needs Python 3, Node.js and tests/e2e/node_modules (scripts/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
export PYTHONDONTWRITEBYTECODE=1

quick=0
for arg in "$@"; do
    case "$arg" in
        --quick) quick=1 ;;
        -h|--help) sed -n '2,22p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "bench.sh: unknown argument $arg" >&2; exit 2 ;;
    esac
done

if [ "$quick" = 1 ]; then
    sizes=200; calls=2; pings=200; lists=50; warmup=20; starts=2; http_requests=64; http_warmup=2
else
    sizes=${BENCH_SIZES:-1000,10000,100000}; calls=${BENCH_CALLS:-20,10,5}
    pings=${BENCH_PINGS:-20000}; lists=${BENCH_LISTS:-2000}; warmup=500; starts=${BENCH_STARTS:-50}
    http_requests=${BENCH_HTTP_REQUESTS:-6400}; http_warmup=50
fi

programs=(quorvel_mcp quorvel_canvas_dev bench_mcp_pipe_client bench_echo_server bench_json_parse_timer)
build=${BENCH_BUILD_DIR:-build-bench}
if [ -z "${BENCH_BUILD_DIR:-}" ]; then
    # The preset build-bench of CMakePresets.json. The benchmark programs
    # live beside the tests, so the folder is configured with them; only the
    # programs above are built.
    cmake --preset build-bench >/dev/null
    cmake --build --preset build-bench -j "${QUORVEL_JOBS:-2}" --target "${programs[@]}" >/dev/null
fi
bin=$build/bin
for program in "${programs[@]}"; do
    [ -x "$bin/$program" ] || { echo "bench.sh: $bin/$program is missing (build it first)" >&2; exit 1; }
done
[ -d tests/e2e/node_modules/@modelcontextprotocol/sdk ] ||
    { echo "bench.sh: tests/e2e/node_modules is missing: run scripts/setup.sh" >&2; exit 1; }

source scripts/lib/canvas_dev.sh
tmp=$(mktemp -d)
trap 'canvas_dev_stop; rm -rf "$tmp"' EXIT

mkdir "$tmp/data"
canvas_dev_start "$tmp" "$bin/quorvel_canvas_dev" --data "$tmp/data" --port 0

load_at_start=$(cut -d' ' -f1-3 /proc/loadavg)
started=$(date -u '+%Y-%m-%d %H:%M UTC')
versus=(python3 bench/versus_reference.py --mcp "$bin/quorvel_mcp" --client "$bin/bench_mcp_pipe_client"
        --echo "$bin/bench_echo_server"
        --work "$tmp" --pings "$pings" --lists "$lists" --warmup "$warmup" --starts "$starts")
latency=(python3 bench/tool_latency.py --mcp "$bin/quorvel_mcp" --parse-timer "$bin/bench_json_parse_timer"
         --url "$canvas_url" --work "$tmp" --sizes "$sizes" --calls "$calls")
http=(python3 bench/http_versus_reference.py --mcp "$bin/quorvel_mcp" --work "$tmp"
      --requests "$http_requests" --warmup "$http_warmup")
"${versus[@]}" >"$tmp/versus.md"
"${http[@]}" >"$tmp/http.md"
"${latency[@]}" >"$tmp/latency.md"
load_at_end=$(cut -d' ' -f1-3 /proc/loadavg)

if [ "$quick" = 1 ]; then
    cat "$tmp/versus.md"; echo; cat "$tmp/http.md"; echo; cat "$tmp/latency.md"
    exit 0
fi

# The temporary folder and the server's port change on every run.
placeholders() { sed -e "s|$tmp|\$TMP|g" -e "s|$canvas_url|\$URL|g"; }
commit=$(git rev-parse --short HEAD 2>/dev/null || echo '?')
if [ -n "$(git status --porcelain -- quorvel_core quorvel_mcp canvas_dev bin bench 2>/dev/null)" ]; then
    commit="$commit plus uncommitted changes"
fi
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n1)
readme=bench/README.md
{
    echo "<!-- results: rewritten by scripts/bench.sh -->"
    echo "Run on $started, $(nproc) cores, ${cpu:-unknown CPU}, $(uname -sr)."
    echo "Load average at the start: $load_at_start; at the end: $load_at_end. Other people build and"
    echo "test on the same machine, so the figures are rough."
    echo
    echo "Binaries: \`$bin\` (${build_type:-unknown} build of $commit)."
    echo "Command: \`scripts/bench.sh\`, which ran (\$TMP: a temporary folder, \$URL: its quorvel_canvas_dev):"
    echo
    echo '```'
    printf '%s\n' "${versus[*]}" "${http[*]}" "${latency[*]}" | placeholders
    echo '```'
    echo
    placeholders <"$tmp/versus.md"
    echo
    placeholders <"$tmp/http.md"
    echo
    placeholders <"$tmp/latency.md"
    echo "<!-- end of results -->"
} >"$tmp/results.md"
python3 - "$readme" "$tmp/results.md" <<'EOF'
import re, sys
readme, results = sys.argv[1], open(sys.argv[2]).read()
text = open(readme).read()
marked = r"<!-- results: rewritten by scripts/bench.sh -->.*?<!-- end of results -->\n"
if not re.search(marked, text, flags=re.S):
    sys.exit("bench.sh: %s has no results section" % readme)
open(readme, "w").write(re.sub(marked, lambda _: results, text, flags=re.S))
EOF
echo "bench.sh: results written to $readme" >&2
