#!/usr/bin/env bash
# Checks names with clang-tidy (.clang-tidy: CONTRIBUTING.md's naming rules)
# over the products' C++ files that the Linux build compiles (src/,
# platform/, tools/, and the headers they include); tests and benchmarks
# follow the same rules but are left to review, to keep CI short.
# Configures build-tidy/ for its compile commands only; builds nothing.
#
#   scripts/tidy.sh            check, exit 1 on any finding
#   scripts/tidy.sh FILE...    check these files only
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/test.sh --deps-only
packages=(clang-tidy-14)
source scripts/common.sh
ensure_packages "the naming check" "${packages[@]}"

cmake --preset tidy >/dev/null
if [ $# -gt 0 ]; then
  files=("$@")
else
  # The Windows-only files are left to review too; the Linux build does not
  # compile them.
  mapfile -t files < <(git ls-files '*.cpp' | grep -v -E '(_windows|_msxml)\.cpp$' |
                       grep -E '^(src|platform|tools)/')
fi
out=$(mktemp)
trap 'rm -f "$out"' EXIT
if ! run-clang-tidy-14 -p build-tidy -j "$jobs" -quiet "${files[@]}" 2>&1 | sed "s/\x1b\[[0-9;]*m//g" >"$out" ||
   grep -q -E '(error|warning): ' "$out"; then
  grep -E -A3 '(error|warning): ' "$out" >&2 || cat "$out" >&2
  echo "tidy.sh: names that do not follow CONTRIBUTING.md (above)" >&2
  exit 1
fi
echo "tidy.sh: ${#files[@]} files follow the naming rules"
