#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/, replays each seed corpus in
# fuzz/corpus/<target>/, then fuzzes each target for a bounded time (as
# many at once as there are cores) and prints their executions and coverage. A crash, a sanitizer report or a
# failed check stops the script with the input saved in
# build-fuzz/artifacts/<target>/.
#
#   scripts/fuzz.sh                      every target, 60 s each (CI)
#   scripts/fuzz.sh -t 3600 readings     one target for an hour
#   scripts/fuzz.sh -t 0                 only build and replay the seeds
#
# New inputs that a run finds go to build-fuzz/corpus/<target>/, which later
# runs start from; copy the good ones into fuzz/corpus/ by hand (keep it small).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    -t) seconds="$2"; shift ;;
    -*) echo "fuzz.sh: unknown option '$1'" >&2; exit 2 ;;
    *) targets+=("$1") ;;
  esac
  shift
done

packages=(clang libclang-rt-14-dev cmake ninja-build libxml2-dev libpugixml-dev)
source scripts/common.sh
ensure_packages "fuzzing dependencies" "${packages[@]}"

build_dir=build-fuzz
cmake -S fuzz --preset fuzz -DTESSEL_WERROR="$werror" >/dev/null
if [ ${#targets[@]} -eq 0 ]; then
  for seeds in fuzz/corpus/*/; do targets+=("$(basename "$seeds")"); done
fi
# Only the fuzz targets: the rest of the tree (the host program, tests) is
# not needed here.
cmake --build "$build_dir" -j "$jobs" --target "${targets[@]/%/_fuzzer}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

# Fuzzes one target for $seconds, its output in its log; the exit status is
# the fuzzer's.
fuzz_one() {
  local target=$1 binary="$build_dir/bin/$1_fuzzer" extra=()
  # Every registration stays in the registry for the rest of the process, so
  # the heap grows by design. That target fuzzes in child processes that
  # libFuzzer starts afresh one after another (-fork=1), each for a few
  # seconds, and looks for leaks when each child exits rather than after
  # each input (which would scan the whole growing heap each time).
  [ "$target" = registration ] && extra+=(-fork=1 -detect_leaks=0)
  # Configuration files grow large enough to nest past the parser's bound.
  [ "$target" = config ] && extra+=(-max_len=65536)
  "$binary" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=3072 \
    "${extra[@]}" -artifact_prefix="$build_dir/artifacts/$target/" \
    "$build_dir/corpus/$target" "fuzz/corpus/$target" >"$build_dir/logs/$target.log" 2>&1
}

for target in "${targets[@]}"; do
  binary="$build_dir/bin/${target}_fuzzer"
  seeds="fuzz/corpus/$target"
  artifacts="$build_dir/artifacts/$target/"
  log="$build_dir/logs/$target.log"
  mkdir -p "$build_dir/corpus/$target" "$artifacts" "$(dirname "$log")"
  [ -x "$binary" ] || { echo "fuzz.sh: no fuzz target $binary" >&2; exit 2; }
  echo "== $target: replaying $(find "$seeds" -type f | wc -l) seeds"
  "$binary" -runs=0 -artifact_prefix="$artifacts" "$seeds" >"$log.replay" 2>&1 ||
    { tail -n 40 "$log.replay"; echo "fuzz.sh: $target fails on its seed corpus" >&2; exit 1; }
done
[ "$seconds" -gt 0 ] || exit 0

# A fuzzer uses one core: as many run at once as there are cores, each for
# the whole of its time.
cores=$(nproc)
failed=()
for ((first = 0; first < ${#targets[@]}; first += cores)); do
  batch=("${targets[@]:first:cores}")
  echo "== fuzzing ${batch[*]} for $seconds s"
  pids=()
  for target in "${batch[@]}"; do
    fuzz_one "$target" &
    pids+=($!)
  done
  for i in "${!batch[@]}"; do
    wait "${pids[$i]}" || failed+=("${batch[$i]}")
  done
done
for target in "${failed[@]}"; do
  tail -n 60 "$build_dir/logs/$target.log"
  echo "fuzz.sh: $target found a fault; input in $build_dir/artifacts/$target/" >&2
done
[ ${#failed[@]} -eq 0 ] || exit 1

summary=()
for target in "${targets[@]}"; do
  log="$build_dir/logs/$target.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  cov=$(grep -E '^#[0-9]+' "$log" | tail -n 1 | sed -n 's/.*cov: \([0-9]*\) ft: \([0-9]*\).*/\1 edges, \2 features/p')
  if [ -z "$runs" ]; then  # fork mode: "#runs: cov: N ft: M corp: C exec/s S ..."
    last=$(grep -E '^#[0-9]+: cov:' "$log" | tail -n 1)
    runs=$(echo "$last" | sed -n 's/^#\([0-9]*\):.*/\1/p')
    speed=$(echo "$last" | sed -n 's/.*exec\/s \([0-9]*\).*/\1/p')
    cov=$(echo "$last" | sed -n 's/.*cov: \([0-9]*\) ft: \([0-9]*\).*/\1 counters, \2 features/p')
  fi
  total=$(sed -n 's/.*Loaded [0-9]* modules *(\([0-9]*\) inline 8-bit counters).*/\1/p' "$log" | head -n 1)
  summary+=("$(printf '%-12s %10s runs  %7s/s  cov %s of %s instrumented' \
    "$target" "$runs" "$speed" "$cov" "$total")")
done
echo "== fuzzing summary ($seconds s each, $cores at a time)"
printf '%s\n' "${summary[@]}"
