#!/usr/bin/env bash
# One include-guard rule: TESSEL_ and the header's path from the top of the
# tree, upper case, every other character an underscore, and a trailing
# underscore (src/module/app_entry.h: TESSEL_SRC_MODULE_APP_ENTRY_H_).
#
#   scripts/check-guards.sh         list the headers whose guard differs; exit 1 if any
#   scripts/check-guards.sh --fix   rename their guards
set -euo pipefail
cd "$(dirname "$0")/.."

fix=0
case "${1:-}" in
  --fix) fix=1 ;;
  "") ;;
  *) echo "check-guards.sh: unknown option '$1'" >&2; exit 2 ;;
esac

wrong=()
while IFS= read -r -d '' file; do
  expected="TESSEL_$(printf '%s' "$file" | tr '[:lower:]' '[:upper:]' | sed 's/[^A-Z0-9]/_/g')_"
  actual=$(sed -n 's/^#ifndef \([A-Za-z0-9_]*\)$/\1/p' "$file" | head -n 1)
  if [ "$actual" != "$expected" ] ||
     ! grep -qx "#define $expected" "$file" || ! grep -qx "#endif  // $expected" "$file"; then
    if [ "$fix" -eq 1 ] && [ -n "$actual" ]; then
      sed -i "s/\b$actual\b/$expected/g" "$file"
    else
      wrong+=("$file (want $expected)")
    fi
  fi
done < <(git ls-files -z -- '*.h')
if [ ${#wrong[@]} -gt 0 ]; then
  printf '%s\n' "${wrong[@]}"
  echo "check-guards.sh: ${#wrong[@]} header(s) without the guard rule's name; run scripts/check-guards.sh --fix" >&2
  exit 1
fi
echo "check-guards.sh: every header's guard follows the rule"
