#!/usr/bin/env bash
# The Windows build: cross-compiles the 32-bit DLLs, the tessel program and
# the tests with Debian's MinGW-w64 (i686), then runs the tests under Wine,
# headless, in a fresh Wine prefix; the end-to-end tests run tessel.exe on
# tessel.dll. It builds Release, the build type a Windows user picks, with
# libstdc++'s assertions on, so that an index past the end of a string or
# vector aborts its test. Last it makes the zip a Windows user unpacks
# (scripts/package.sh --windows) and runs tessel.exe from the unpacked
# folder. Installs what is missing (as root).
#
#   scripts/windows-test.sh                build and test in build-win32/
#   scripts/windows-test.sh --deps-only    only make sure the tools are there
#
# Extra arguments after `--` go to ctest (for example `-- -R Export`).
set -euo pipefail
cd "$(dirname "$0")/.."

deps_only=0
ctest_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --deps-only) deps_only=1 ;;
    --) shift; ctest_args=("$@"); break ;;
    *) echo "windows-test.sh: unknown option '$1'" >&2; exit 2 ;;
  esac
  shift
done

# wine32 is the i386 half of Wine that runs 32-bit programs; libgtest-dev
# brings GoogleTest's sources, which the cross build compiles; the XML parser
# there is the system's own (MSXML, through COM); the host program's
# header-only libraries serve any target.
packages=(cmake ninja-build g++-mingw-w64-i686 binutils-mingw-w64-i686 wine wine32
          libgtest-dev libcli11-dev nlohmann-json3-dev)
source scripts/common.sh
# wine32 needs the i386 architecture, and its package lists, first.
ENSURE_PACKAGES_FIRST='dpkg --print-foreign-architectures | grep -qx i386 || { dpkg --add-architecture i386 && apt-get -o DPkg::Lock::Timeout=${APT_LOCK_TIMEOUT:-600} update; }'
ensure_packages "tools for the Windows build" "${packages[@]}"
[ "$deps_only" -eq 1 ] && exit 0

# A prefix of our own, made fresh for every run and removed afterwards; no
# display, no Wine messages in the test output.
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/tessel-wine.XXXXXX")
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
# One server for the whole run, started before anything else of Wine: left
# to itself it exits a few seconds after its last program, and a test
# program that starts just then loses it ("wine client error: recvmsg:
# Connection reset by peer").
wineserver -p
wineboot --init >/dev/null 2>&1 || { echo "windows-test.sh: Wine could not make its prefix" >&2; exit 1; }


# The win32 preset (CMakePresets.json): Release, the MinGW-w64 toolchain,
# libstdc++'s assertions, no benchmarks, in build-win32/.
cmake --preset win32 -DTESSEL_WERROR="$werror"
cmake --build --preset win32 -j "$jobs"
ctest --preset win32 -j "$jobs" "${ctest_args[@]}"

# The zip, unpacked away from the build: tessel.exe starts on the DLLs beside
# it and finds the example platform of the unpacked folder.
bash scripts/package.sh --windows
zip_file=$(echo build-win32/packages/tessel-*-win32.zip)
unpacked=$(mktemp -d "${TMPDIR:-/tmp}/tessel-zip.XXXXXX")
trap 'cleanup; rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$OLDPWD/$zip_file")
tessel_exe=$(echo "$unpacked"/tessel-*-win32/bin/tessel.exe)
version=$(sed -n 's/^project(Tessel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
expect() {
  local what=$1 pattern=$2 out
  shift 2
  out=$(wine "$tessel_exe" "$@" | tr -d '\r')
  grep -q "$pattern" <<<"$out" || { echo "windows-test.sh: the zip's tessel.exe, $what: $out" >&2; exit 1; }
}
expect "--version" "^tessel $version\$" --version
expect "open" '"found": true' --data-dir "$unpacked/data" open https://example.org/
expect "check" 'share.*tessel.*platform.*MetaAppConfig.xml' check --report
echo "windows-test.sh: tessel.exe runs from $(basename "$zip_file")"
