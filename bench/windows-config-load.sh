#!/usr/bin/env bash
# The configuration load of the Windows build under Wine, at x10 sizes: one
# line of 1,000 to 1,000,000 elements (generated files often are one line)
# and files of 10 and 100 MB of 100-byte lines. Each row is the median time
# of `tessel.exe search` loading the file (Wine's start included: the first
# row, an empty file, is that floor) and its peak resident memory, above
# the empty file's, against the file's size. Run by hand, after
# scripts/windows-test.sh built build-win32/ (never by CI: a few minutes):
#
#   bench/windows-config-load.sh [RUNS]     RUNS per row, 3 by default
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
exe=${TESSEL_EXE:-build-win32/bin/tessel.exe}  # another build's to compare
[ -f "$exe" ] || { echo "windows-config-load.sh: build $exe first (scripts/windows-test.sh)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tessel-wine-load.XXXXXX")
export WINEPREFIX=${WINEPREFIX:-$work/prefix} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
  [ "$WINEPREFIX" = "$work/prefix" ] && { wineserver -k >/dev/null 2>&1 || true; }
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$WINEPREFIX"
wineserver -p
wineboot --init >/dev/null 2>&1

python3 - "$work" <<'EOF'
import os, sys
work = sys.argv[1]
def write(name, parts):
    os.makedirs(os.path.join(work, name, 'NimboApp'))
    with open(os.path.join(work, name, 'NimboApp', 'MetaAppConfig.xml'), 'w') as f:
        for part in parts:
            f.write(part)
write('empty', ['<C/>\n'])
for elements in (1000, 10000, 100000, 1000000):
    item = '<I><App id="1" name="n" des="d"/></I>'
    write('one_line_%d_elements' % elements,
          ['<C><G><K>'] + [item] * (elements // 2) + ['</K></G></C>\n'])
line = '<I><App id="1" name="Notes" view="editor" disptype="1" des="Save text or a link"/></I>\n'
for mb in (10, 100):
    lines = mb * 1000000 // len(line)
    write('lines_%d_MB' % mb, ['<C><G><K>\n'] + [line * 1000] * (lines // 1000) + ['</K></G></C>\n'])
EOF

query='{"Context":{"Type":"Share","Value":{"Share":{"text":"x"}}}}'
floor_kb=0
printf '%-28s %12s %10s %12s %8s\n' case bytes median_s peak_MB x_file
for name in empty one_line_1000_elements one_line_10000_elements one_line_100000_elements \
            one_line_1000000_elements lines_10_MB lines_100_MB; do
  file="$work/$name/NimboApp/MetaAppConfig.xml"
  bytes=$(stat -c %s "$file")
  times=() peak=0
  for _ in $(seq "$runs"); do
    /usr/bin/time -o "$work/time" -f '%e %M' wine "$exe" \
      --platform-dir "Z:${work//\//\\}\\$name" search "$query" >/dev/null 2>&1
    out=$(tail -1 "$work/time")
    times+=("${out% *}")
    [ "${out#* }" -gt "$peak" ] && peak=${out#* }
  done
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
  [ "$name" = empty ] && floor_kb=$peak
  above=$(( peak - floor_kb ))
  printf '%-28s %12d %10s %12.1f %8.2f\n' "$name" "$bytes" "$median" \
    "$(echo "$above / 1024" | bc -l)" "$(echo "$above * 1024 / $bytes" | bc -l)"
done
