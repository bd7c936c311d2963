#!/usr/bin/env bash
# Routes generated scenes with our scene layout and with libavoid-js and
# compares time and route quality:
#   - bench/route_scene_gen.py writes a bundle for every FAMILY:CARDS:EDGES
#     of ROUTE_SCENES: the short-edge family (edges to cards within three
#     grid cells) and the long-edge family (right middle to left middle of
#     any other card);
#   - bench_route_layout times the full layout with every route and the
#     re-layout after one card moves, and writes our routes;
#   - the whole `quorvel_render --format json` process is timed on the same
#     bundle (median of ROUTE_REPEAT runs);
#   - bench/libavoid_route.mjs routes the same cards and end points with
#     libavoid-js (only up to LIBAVOID_MAX_CARDS cards, each run cut off
#     after LIBAVOID_TIMEOUT seconds: larger scenes take libavoid far too
#     long; they are listed as not run, with the reason);
#   - bench/route_quality.py checks both sets of routes the same way and
#     prints the comparison.
#
#   scripts/route_versus_libavoid.sh [--out DIR] [--quick]
#
# --out keeps bundles, results and tables in DIR (default: a temporary folder,
# removed at the end). --quick: 30 cards of each family, one repeat.
# Environment: ROUTE_SCENES (default "short:100:100 short:100:200
# short:1000:1000 short:1000:2000 long:300:300 long:1000:1000
# long:1000:2000"), ROUTE_REPEAT (our repeats per scene, default 3; the
# median counts), LIBAVOID_MAX_CARDS (1000), LIBAVOID_TIMEOUT (900),
# BENCH_BUILD_DIR (a build folder whose bench_route_layout and quorvel_render
# are used as they are; default: build-bench/, built when needed with
# QUORVEL_JOBS jobs). Installs bench/libavoid's packages (npm ci) when they
# are missing. Runs under nice.
set -euo pipefail
cd "$(dirname "$0")/.."
export PYTHONDONTWRITEBYTECODE=1

out=""
quick=0
while [ $# -gt 0 ]; do
    case "$1" in
        --out) out=$2; shift ;;
        --quick) quick=1 ;;
        -h|--help) sed -n '2,30p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "route_versus_libavoid.sh: unknown argument $1" >&2; exit 2 ;;
    esac
    shift
done

if [ "$quick" = 1 ]; then
    scenes="short:30:30 long:30:30"; repeat=1
else
    scenes=${ROUTE_SCENES:-short:100:100 short:100:200 short:1000:1000 short:1000:2000 long:300:300 long:1000:1000 long:1000:2000}
    repeat=${ROUTE_REPEAT:-3}
fi
libavoid_max=${LIBAVOID_MAX_CARDS:-1000}
libavoid_timeout=${LIBAVOID_TIMEOUT:-900}

build=${BENCH_BUILD_DIR:-build-bench}
if [ -z "${BENCH_BUILD_DIR:-}" ]; then
    cmake --preset build-bench >/dev/null
    cmake --build --preset build-bench -j "${QUORVEL_JOBS:-2}" --target bench_route_layout quorvel_render >/dev/null
fi
bench=$build/bin/bench_route_layout
render=$build/bin/quorvel_render
for program in "$bench" "$render"; do
    [ -x "$program" ] || { echo "route_versus_libavoid.sh: $program is missing (build it first)" >&2; exit 1; }
done
[ -d bench/libavoid/node_modules/libavoid-js ] || npm ci --prefix bench/libavoid --no-audit --no-fund >/dev/null

if [ -z "$out" ]; then
    out=$(mktemp -d)
    trap 'rm -rf "$out"' EXIT
fi
mkdir -p "$out"
run() { nice -n 10 "$@"; }

# The median wall time in ms of `repeat` runs of the whole render process.
render_ms() {
    local times=()
    for _ in $(seq "$repeat"); do
        local begin end
        begin=$(date +%s%N)
        run "$render" --format json -o /dev/null "$1"
        end=$(date +%s%N)
        times+=($(( (end - begin) / 1000000 )))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

qualities=()
for scene in $scenes; do
    IFS=: read -r family cards edges <<< "$scene"
    name=$out/${family}_cards${cards}_edges${edges}
    run python3 bench/route_scene_gen.py "$cards" "$name.bundle.json" --family "$family" --edges "$edges"
    echo "== $family edges: $cards cards, $edges edges (load average: $(cut -d' ' -f1-3 /proc/loadavg))"
    run "$bench" "$name.bundle.json" "$name.ours.json" --repeat "$repeat"
    echo "quorvel_render --format json, whole process: $(render_ms "$name.bundle.json") ms (median of $repeat)"
    results=("$name.ours.json")
    reason=""
    if [ "$cards" -gt "$libavoid_max" ]; then
        reason="above $libavoid_max cards"
    elif ! run timeout "$libavoid_timeout" node bench/libavoid_route.mjs \
            "$name.bundle.json" "$name.ours.json" "$name.libavoid.json"; then
        reason="failed or over ${libavoid_timeout} s"
    else
        results+=("$name.libavoid.json")
    fi
    python3 bench/route_quality.py "${results[@]}" --json "$name.quality.json" \
        ${reason:+--libavoid-not-run "$reason"}
    qualities+=("$name.quality.json")
done

echo "== comparison (load average: $(cut -d' ' -f1-3 /proc/loadavg))"
python3 bench/route_quality.py --report "${qualities[@]}"
echo "Reference only, not measured here: the issue gives libavoid-js 117 ms for 100 cards / 100 edges,"
echo "1.3 s for 300/300, 27 s for 1,000/1,000 and 320 s for 1,000/2,000 (other machine and settings)."
