#!/usr/bin/env bash
# The binary interface of the shared libraries, against the baselines under
# abi/ (abidw's XML, one file per library, and abi/version: the project
# version they describe).
#
#   scripts/abi-check.sh [BUILD_DIR]            compare the build with abi/ (CI)
#   scripts/abi-check.sh --update [BUILD_DIR]   write abi/ from the build
#
# BUILD_DIR (build/ by default) is a RelWithDebInfo build made by
# scripts/test.sh: abidw reads the interface from the debug information.
# ABI_DIR names another folder of baselines (the script's own test).
# Each dump holds what the library's exported functions reach, limited to
# the types of its public headers (include/tessel for libtessel.so, the
# platform's API and control headers for the four platform libraries).
#
# The check fails when a library's interface changed from its baseline in any
# way but added functions, or when abi/version is not the project version: a
# change of interface updates the baselines and the version in the same
# commit. --update refuses an incompatible change while the project version
# is one that CHANGELOG.md lists as released with the same major and minor
# number as the baselines; an unreleased version may still change.
set -euo pipefail
cd "$(dirname "$0")/.."

update=0
if [ "${1:-}" = --update ]; then
  update=1
  shift
fi
build_dir=${1:-build}
abi=${ABI_DIR:-abi}

source scripts/common.sh
ensure_packages "ABI tools" abigail-tools

version=$(sed -n 's/^project(Tessel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "abi-check: no project version in CMakeLists.txt" >&2; exit 2; }
minor_of() { echo "${1%.*}"; }

api_dirs_tessel=(include/tessel "$build_dir/include/tessel")
api_dirs_platform=(platform/include/nimbo platform/control/include/nimbo_control)
libraries=(tessel zyutil vrkxml zyurl zyrender)

# dump LIBRARY OUT: the library's interface as abidw writes it.
dump() {
  local library=$1 out=$2 file="$build_dir/lib/lib$1.so" dirs=() d
  [ -f "$file" ] || { echo "abi-check: $file is not built (run scripts/test.sh)" >&2; exit 2; }
  if [ "$library" = tessel ]; then dirs=("${api_dirs_tessel[@]}"); else dirs=("${api_dirs_platform[@]}"); fi
  local headers=()
  for d in "${dirs[@]}"; do headers+=(--headers-dir "$d"); done
  abidw --no-corpus-path --no-comp-dir-path --no-show-locs --type-id-style hash \
    --exported-interfaces-only --drop-private-types "${headers[@]}" --out-file "$out" "$file"
  # Source files named from the tree's top, so that the dump is the same in any checkout.
  sed -i "s|path='$PWD/|path='|g" "$out"
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# compare LIBRARY: 0 when the build's interface is the baseline's or only
# adds functions; abidiff's report on stdout otherwise.
compare() {
  local library=$1 status=0
  abidiff --no-added-syms "$abi/lib$library.abi" "$scratch/lib$library.abi" >"$scratch/$library.diff" ||
    status=$?
  # abidiff's status is a bit field: 1 error, 2 usage, 4 change, 8 incompatible change.
  if [ $((status & 3)) -ne 0 ]; then
    echo "abi-check: abidiff failed on lib$library ($status)" >&2
    cat "$scratch/$library.diff" >&2
    exit 2
  fi
  [ "$status" -eq 0 ] && return 0
  cat "$scratch/$library.diff"
  return 1
}

for library in "${libraries[@]}"; do dump "$library" "$scratch/lib$library.abi"; done

if [ "$update" -eq 1 ]; then
  mkdir -p "$abi"
  changed=()
  if [ -f "$abi/version" ]; then
    for library in "${libraries[@]}"; do
      [ -f "$abi/lib$library.abi" ] || continue
      compare "$library" >/dev/null || changed+=("lib$library")
    done
  fi
  baseline_version=$(cat "$abi/version" 2>/dev/null || true)
  if [ ${#changed[@]} -gt 0 ] && [ "$(minor_of "$baseline_version")" = "$(minor_of "$version")" ] &&
    grep -q "^## \[$version\]" CHANGELOG.md; then
    echo "abi-check: ${changed[*]} changed incompatibly, but $version is released;" \
      "raise the version (CMakeLists.txt) first" >&2
    exit 1
  fi
  for library in "${libraries[@]}"; do cp "$scratch/lib$library.abi" "$abi/lib$library.abi"; done
  echo "$version" >"$abi/version"
  echo "abi-check: baselines for $version written to $abi/${changed:+ (changed: ${changed[*]})}"
  exit 0
fi

failed=0
baseline_version=$(cat "$abi/version" 2>/dev/null || echo none)
if [ "$baseline_version" != "$version" ]; then
  echo "abi-check: the baselines describe version $baseline_version, the project is $version;" \
    "run scripts/abi-check.sh --update" >&2
  failed=1
fi
for library in "${libraries[@]}"; do
  if ! compare "$library"; then
    echo "abi-check: lib$library's interface changed from $abi/lib$library.abi (above);" \
      "if that is meant, run scripts/abi-check.sh --update (and raise the version if it is released)" >&2
    failed=1
  fi
done
[ "$failed" -eq 0 ] && echo "abi-check: ${libraries[*]} match $abi/ ($version)"
exit "$failed"
