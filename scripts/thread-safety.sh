#!/usr/bin/env bash
# Builds the module, the platform and the host program with Clang, whose
# thread-safety analysis (-Wthread-safety, errors here) checks the locking
# annotations of src/port/thread_annotations.h: what each lock guards and
# what each function requires. Builds no tests; build-clang/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/test.sh --deps-only
packages=(clang)
source scripts/ensure-packages.sh
ensure_packages "the Clang build" "${packages[@]}"

cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTESSEL_WERROR=ON -DTESSEL_BUILD_TESTS=OFF -DTESSEL_BUILD_BENCH=OFF >/dev/null
# JOBS, else CMAKE_BUILD_PARALLEL_LEVEL, else every core.
jobs=${JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}
cmake --build build-clang -j "$jobs"
echo "thread-safety.sh: the locking annotations hold"
