#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from what clang-format makes of
# it (the style is .clang-format at the top). With --fix, formats them.
#
#   scripts/check-format.sh         list the files that need formatting; exit 1 if any
#   scripts/check-format.sh --fix   format them in place
set -euo pipefail
cd "$(dirname "$0")/.."

fix=0
case "${1:-}" in
  --fix) fix=1 ;;
  "") ;;
  *) echo "check-format.sh: unknown option '$1'" >&2; exit 2 ;;
esac

# The version matters: another clang-format may format the same file otherwise.
packages=(clang-format-14)
source scripts/common.sh
ensure_packages "the formatter" "${packages[@]}"
format=clang-format-14

mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
if [ "$fix" -eq 1 ]; then
  "$format" -i "${files[@]}"
  exit 0
fi
unformatted=()
for file in "${files[@]}"; do
  "$format" --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done
if [ ${#unformatted[@]} -gt 0 ]; then
  printf '%s\n' "${unformatted[@]}"
  echo "check-format.sh: ${#unformatted[@]} file(s) differ from clang-format; run scripts/check-format.sh --fix" >&2
  exit 1
fi
echo "check-format.sh: ${#files[@]} files formatted"
