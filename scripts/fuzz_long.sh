#!/usr/bin/env bash
# Fuzzes longer than the bounded runs of the test suite: every target of the
# sanitized build (or the ones named) for a number of runs or seconds each,
# with a seed given or a fresh one printed first, each on a scratch copy of
# its committed corpus. Prints one summary line per target and keeps what it
# finds in build-asan/fuzz-crashes/ with the command that reproduces each;
# inputs that ran slowly are listed apart, timed again, and fail nothing.
#
#   scripts/fuzz_long.sh [--runs N] [--seconds S] [--seed N] [--cpus N] [--merge] [TARGET...]
#
# --runs and --seconds bound each target (default 1,000,000 runs or 600 s,
# whichever comes first); --cpus runs that many targets side by side (default
# 1); --merge adds the scratch inputs that raise coverage back into the
# committed corpus (libFuzzer's -merge=1, which keeps only those). TARGET is a
# name such as route or fuzz_route. Builds the targets first when needed.
# Exits non-zero when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=1000000
seconds=600
seed=
cpus=1
merge=0
targets=()
while (($#)); do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --cpus) cpus=$2; shift 2 ;;
    --merge) merge=1; shift ;;
    -h | --help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz_long: unknown option $1" >&2; exit 2 ;;
    *) targets+=("${1#fuzz_}"); shift ;;
  esac
done
# Seed 1 is what the test suite uses; a long run looks elsewhere.
[[ -n $seed ]] || seed=$((2 + (RANDOM << 15 | RANDOM) % 2147483640))
echo "fuzz_long: seed $seed"

build=build-asan
if ((${#targets[@]} == 0)); then
  mapfile -t targets < <(sed -n '/^set(QUORVEL_FUZZ\(_CORE\)\{0,1\}_TARGETS$/,/^)$/p' fuzz/CMakeLists.txt | grep -v '[()]' | tr -d ' ')
fi
[[ -f $build/build.ninja ]] || cmake --preset build-asan >/dev/null
cmake --build --preset build-asan -j "${QUORVEL_JOBS:-2}" --target "${targets[@]/#/fuzz_}" >/dev/null

crashes=$build/fuzz-crashes
mkdir -p "$crashes"

# Runs one target and prints its summary line; returns 1 when it found something.
fuzz_one() {
  local name=$1 program=$build/bin/fuzz_$1 work=$build/fuzz/long/$1 log=$build/fuzz/long/$1.log
  local marker
  rm -rf "$work" && mkdir -p "$work" && cp fuzz/corpus/"$name"/* "$work"/
  marker=$(mktemp)
  local start=$SECONDS
  "$program" -runs="$runs" -max_total_time="$seconds" -seed="$seed" -print_final_stats=1 \
    -artifact_prefix="$crashes/$name-" "$work" >"$log" 2>&1 || true
  local done_runs findings=() slow=()
  done_runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  mapfile -t findings < <(find "$crashes" -maxdepth 1 -name "$name-*" ! -name "$name-slow-unit-*" -newer "$marker" | sort)
  mapfile -t slow < <(find "$crashes" -maxdepth 1 -name "$name-slow-unit-*" -newer "$marker" | sort)
  rm -f "$marker"
  if ((merge)); then "$program" -merge=1 fuzz/corpus/"$name" "$work" >>"$log" 2>&1; fi
  echo "fuzz_long: $name runs=${done_runs:-?} time=$((SECONDS - start))s findings=${#findings[@]} slow=${#slow[@]} seed=$seed log=$log"
  local finding
  for finding in "${findings[@]}"; do echo "fuzz_long:   reproduce: $program $finding"; done
  # An input libFuzzer saw take over 10 s is kept but is no failure: on a
  # loaded machine it is often a stall, so it is timed once more on its own.
  for finding in "${slow[@]}"; do echo "fuzz_long:   slow: $program $finding ($(run_time "$program" "$finding") s again)"; done
  ((${#findings[@]} == 0))
}

# Seconds one run of the program on one input takes, to the millisecond.
run_time() {
  local started=$EPOCHREALTIME
  "$1" "$2" >/dev/null 2>&1 || true
  awk -v from="$started" -v to="$EPOCHREALTIME" 'BEGIN { printf "%.3f", to - from }'
}

failed=0
running=0
for name in "${targets[@]}"; do
  if ((running >= cpus)); then
    wait -n || failed=1
    running=$((running - 1))
  fi
  fuzz_one "$name" &
  running=$((running + 1))
done
while ((running > 0)); do
  wait -n || failed=1
  running=$((running - 1))
done
exit $failed
