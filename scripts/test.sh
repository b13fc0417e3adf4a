#!/usr/bin/env bash
# The project's one test command: installs the Debian build dependencies when
# they are missing, configures, builds, and runs every test through CTest.
#
#   scripts/test.sh                 release build in build/
#   scripts/test.sh --asan          AddressSanitizer + UBSan build in build-asan/
#   scripts/test.sh --tsan          ThreadSanitizer build in build-tsan/ (the test
#                                   programs that start threads)
#   scripts/test.sh --deps-only     only make sure the dependencies are there
#
# Extra arguments after `--` go to ctest (for example `-- -R DataValue`).
set -euo pipefail
cd "$(dirname "$0")/.."

# The build variants are the presets of CMakePresets.json: the build type,
# the folder, the benchmarks and libstdc++'s assertions.
preset=release
deps_only=0
ctest_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --asan) preset=asan ;;
    --tsan) preset=tsan ;;
    --deps-only) deps_only=1 ;;
    --) shift; ctest_args=("$@"); break ;;
    *) echo "test.sh: unknown option '$1'" >&2; exit 2 ;;
  esac
  shift
done

packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libexpat1-dev libxml2-dev libpugixml-dev nlohmann-json3-dev libcli11-dev libxml2-utils locales
          libboost-json1.81-dev rapidjson-dev abigail-tools python3)
source scripts/common.sh
ensure_packages "build dependencies" "${packages[@]}"
[ "$deps_only" -eq 1 ] && exit 0

# Warnings are errors in CI only. The sanitizer presets also check
# libstdc++'s bounds and preconditions, which the sanitizers do not see (an
# index past a string's size but within its capacity); the release preset
# keeps the benchmarks' figures free of them.

cmake --preset "$preset" -DTESSEL_WERROR="$werror"
# ThreadSanitizer finds races only where threads run: that build makes and
# runs the test programs that start them (label "threads").
targets=()
[ "$preset" = tsan ] && targets=(--target threaded_tests) && ctest_args=(-L threads "${ctest_args[@]}")
cmake --build --preset "$preset" -j "$jobs" "${targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
ctest --preset "$preset" -j "$jobs" "${ctest_args[@]}"
