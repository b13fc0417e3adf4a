#!/usr/bin/env bash
# The main job in one command: builds what is missing (dependencies, the
# module and the tessel program in build/) and runs tessel on the bundled
# example platform folder (examples/platform).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/test.sh --deps-only
[ -f build/CMakeCache.txt ] || cmake -S . -B build -G Ninja
# Quiet when the build works; its whole output when it fails.
log=$(mktemp)
if ! cmake --build build -j "${JOBS:-$(nproc)}" --target tessel_cli >"$log" 2>&1; then
  cat "$log" >&2
  rm -f "$log"
  exit 1
fi
rm -f "$log"

# A scratch data folder, so that the demo leaves nothing behind.
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# Shows each command as it would be typed, quoted for the shell.
shown() {
  local out=() a
  for a in "$@"; do
    if [[ $a =~ ^[A-Za-z0-9_./:=-]+$ ]]; then out+=("$a"); else out+=("'${a//\'/\'\\\'\'}'"); fi
  done
  echo "\$ tessel ${out[*]}"
}

run() {
  shown "$@"
  build/bin/tessel --data-dir "$data" "$@"
  echo
}

link='https://example.org/article?id=7'

echo "# Which apps take a shared link? (context search)"
run search "{\"Context\": {\"Type\": \"Share\", \"Value\": {\"Share\": {\"url\": \"$link\"}}}}"

echo "# Which apps support the action Url, in any group? (search by action)"
run search-action "{\"Url\": \"$link\"}"

echo "# Hand the mail app its item: the client's callback receives it."
run request "{\"AppID\": 110, \"AppName\": \"MailComposer\", \"AppView\": \"compose\", \"AppType\": 1, \"Data\": {\"Share\": {\"url\": \"$link\"}}}" --cookie 7

echo "# Open the link through the built-in browser app."
run open "$link"
