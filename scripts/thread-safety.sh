#!/usr/bin/env bash
# Builds the module, the platform and the host program with Clang, whose
# thread-safety analysis (-Wthread-safety, errors here) checks the locking
# annotations of src/port/thread_annotations.h: what each lock guards and
# what each function requires. Builds no tests; build-clang/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/test.sh --deps-only
packages=(clang)
source scripts/common.sh
ensure_packages "the Clang build" "${packages[@]}"

cmake --preset clang >/dev/null
cmake --build --preset clang -j "$jobs"
echo "thread-safety.sh: the locking annotations hold"
